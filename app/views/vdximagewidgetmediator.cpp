// The logic of an image view.
#include "app/views/vdximagewidgetmediator.h"

#include <QAction>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>

#include "app/core/vdxguiguard.h"
#include "app/core/vdximageproxy.h"
#include "app/core/vdximageserver.h"
#include "app/core/vdxprompter.h"
#include "app/views/vdximagewidget.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdximagewidgetmediatorpandelegate.h"
#include "app/views/vdximagewidgetmediatorpixelinfodelegate.h"
#include "app/views/vdximagewidgetstatusbar.h"
#include "app/widgets/blackwhitedoubleslider.h"
#include "foundation/exception.h"
#include "foundation/programerror.h"
#include "image/image.h"

namespace {

// These bounds decide only whether the zoom actions are enabled; zoom() itself applies no limit.
constexpr float largestZoom = 64.0f;
constexpr float smallestZoom = 0.05f;

// Depths other than 8, 16, 24 and 32 leave the status bar's type text empty.
QString imageTypeText(const Image& image) {
  switch (image.getDepth()) {
    case 8:
      return image.isIndexed() ? QStringLiteral("8 bits, indexed") : QStringLiteral("8 bits");
    case 16:
      return QStringLiteral("16 bits");
    case 24:
      return QStringLiteral("RGB 24 bits");
    case 32:
      return QStringLiteral("RGB 32 bits");
    default:
      return QString();
  }
}

// Thresholds are decimal and divisors binary: 1500 bytes is below 1000000, so 1500 / 1024 gives "1
// Kb"; 2000000 bytes gives 2000000 / 1048576, "1.91 Mb".
QString imageSizeText(const Image& image) {
  const int w = image.getWidth();
  const int h = image.getHeight();
  const int n = image.dataLength();
  if (n < 1000) return QString::asprintf("%dx%d [%d bytes]", w, h, n);
  if (n < 1000000) return QString::asprintf("%dx%d [%d Kb]", w, h, n / 1024);
  if (n < 1000000000) return QString::asprintf("%dx%d [%.3g Mb]", w, h, n / 1048576.0);
  return QString::asprintf("%dx%d [%.3g Gb]", w, h, n / 1073741824.0);
}

}  // namespace

// The enabling rules read canvas_, which setCanvas() supplies later, so they hold only once the
// widget has handed the canvas over.
VDXImageWidgetMediator::VDXImageWidgetMediator(VDXImageWidget& widget)
    : widget_(widget),
      statusBar_(nullptr),
      horizontalScrollBar_(nullptr),
      verticalScrollBar_(nullptr),
      toolBar_(nullptr),
      slider_(nullptr),
      commands_(*this, &widget),
      actionsEnabled_(true),
      panTool_(nullptr),
      pixelInfoTool_(nullptr) {
  // The image rule evaluates the specific condition only when actions are enabled and the image
  // size is known, so that condition never runs against an image of unknown size.
  const auto imageRule = [this](auto condition) {
    return [this, condition] { return actionsEnabled_ && hasImageSize() && condition(); };
  };
  // The step and centre actions depend on actionsEnabled_ alone, with or without an image.
  const auto always = [this] { return actionsEnabled_; };
  zoomInAction_ = commands_.add(
      {"Zoom in", "zoomin", QKeySequence(Qt::Key_Plus), [this] { increaseZoomFactor(); },
       imageRule([this] { return canvas_->getZoomFactor() < largestZoom; })});
  zoomOutAction_ = commands_.add(
      {"Zoom out", "zoomout", QKeySequence(Qt::Key_Minus), [this] { decreaseZoomFactor(); },
       imageRule([this] { return canvas_->getZoomFactor() > smallestZoom; })});
  bestFitAction_ = commands_.add({"Best fit", "zoomfit", QKeySequence(Qt::Key_Equal),
                                  [this] { bestFitZoomFactor(); },
                                  imageRule([this] { return !canvas_->isBestFitMode(); })});
  stepUpAction_ =
      commands_.add({"[stepUp]", "", QKeySequence(Qt::Key_Up), [this] { stepScrollUp(); }, always});
  stepDownAction_ = commands_.add(
      {"[stepDown]", "", QKeySequence(Qt::Key_Down), [this] { stepScrollDown(); }, always});
  stepRightAction_ = commands_.add(
      {"[stepRight]", "", QKeySequence(Qt::Key_Right), [this] { stepScrollRight(); }, always});
  stepLeftAction_ = commands_.add(
      {"[stepLeft]", "", QKeySequence(Qt::Key_Left), [this] { stepScrollLeft(); }, always});
  scrollUpAction_ = commands_.add({"Scroll up", "panUp", QKeySequence(Qt::CTRL | Qt::Key_Up),
                                   [this] { pageScrollUp(); },
                                   imageRule([this] { return canvas_->getViewOrigin().y() > 0; })});
  scrollDownAction_ =
      commands_.add({"Scroll down", "panDown", QKeySequence(Qt::CTRL | Qt::Key_Down),
                     [this] { pageScrollDown(); }, imageRule([this] {
                       return canvas_->getViewOrigin().y() < canvas_->computeMaxViewOrigin().y();
                     })});
  scrollRightAction_ =
      commands_.add({"Scroll right", "panRight", QKeySequence(Qt::CTRL | Qt::Key_Right),
                     [this] { pageScrollRight(); }, imageRule([this] {
                       return canvas_->getViewOrigin().x() < canvas_->computeMaxViewOrigin().x();
                     })});
  scrollLeftAction_ =
      commands_.add({"Scroll left", "panLeft", QKeySequence(Qt::CTRL | Qt::Key_Left),
                     [this] { pageScrollLeft(); },
                     imageRule([this] { return canvas_->getViewOrigin().x() > 0; })});
  centerAction_ =
      commands_.add({"[Center]", "", QKeySequence(Qt::Key_C), [this] { centerView(); }, always});
}

VDXImageWidgetMediator::~VDXImageWidgetMediator() {
  // A tool must be ended before it goes: the pan tool gives the override
  // cursor back when the view closes during a pan.
  if (panTool_ != nullptr && panTool_->isActive()) panTool_->end();
  if (pixelInfoTool_ != nullptr && pixelInfoTool_->isActive()) pixelInfoTool_->deactivate();
  // canvas_ is tested first because getImageProxy() goes through it. The widget destroys the
  // mediator before its children, so a canvas that was set is still alive here.
  if (canvas_) getImageProxy().removeMonitor(*this);
}

void VDXImageWidgetMediator::setCanvas(VDXImageWidgetCanvas& canvas) {
  canvas_ = &canvas;
  // The filter lets the mediator see each resize of the canvas before the canvas handles it.
  canvas.installEventFilter(this);
}

void VDXImageWidgetMediator::setScrollBars(QScrollBar& horizontal, QScrollBar& vertical) {
  horizontalScrollBar_ = &horizontal;
  verticalScrollBar_ = &vertical;
  // A change on either bar goes to scrollBarChange(), which reads both bars.
  for (QScrollBar* const bar : {horizontalScrollBar_, verticalScrollBar_})
    VDXGuiGuard::connect(bar, &QScrollBar::valueChanged, this,
                         &VDXImageWidgetMediator::scrollBarChange);
}

void VDXImageWidgetMediator::setStatusBar(VDXImageWidgetStatusBar& statusBar) {
  statusBar_ = &statusBar;
}

void VDXImageWidgetMediator::setToolBar(QToolBar& toolBar) { toolBar_ = &toolBar; }

void VDXImageWidgetMediator::setBlackWhiteDoubleSlider(BlackWhiteDoubleSlider& slider) {
  slider_ = &slider;
}

// setCanvas() and setScrollBars() must come first: the proxy, the actions and updateScrollBars()
// all go through them.
void VDXImageWidgetMediator::initialize() {
  canvas_->addActions({zoomInAction_, zoomOutAction_, bestFitAction_, scrollUpAction_,
                       scrollDownAction_, scrollRightAction_, scrollLeftAction_, stepUpAction_,
                       stepDownAction_, stepRightAction_, stepLeftAction_, centerAction_});
  // Asking for the proxy makes it and connects the canvas first, so on
  // every image the canvas has its new zoom before the texts are written.
  VDXGuiGuard::connect(&getImageProxy(), &VDXImageProxy::imageChanged, this,
                       &VDXImageWidgetMediator::imageProxyChange, VDXGuiGuard::Report::Deferred);
  // The mediator registers with the proxy as a progress monitor; the destructor removes it again.
  getImageProxy().addMonitor(static_cast<ProgressMonitor&>(*this));
  // The tool bar gets only the zoom and page-scroll actions; the step and centre actions stay on
  // the canvas's keys.
  if (toolBar_ != nullptr)
    toolBar_->addActions({zoomInAction_, zoomOutAction_, bestFitAction_, scrollUpAction_,
                          scrollRightAction_, scrollDownAction_, scrollLeftAction_});
  // The slider drives the canvas's levels directly, without the mediator in between.
  if (slider_ != nullptr)
    VDXGuiGuard::connect(slider_, &BlackWhiteDoubleSlider::valuesChanged, canvas_.data(),
                         &VDXImageWidgetCanvas::setBlackAndWhite);
  panTool_ = new VDXImageWidgetMediatorPanDelegate(*this);
  pixelInfoTool_ = new VDXImageWidgetMediatorPixelInfoDelegate(*this);
  // Only the pixel-information tool is activated here; the pan tool is created inactive.
  pixelInfoTool_->activate();
  updateActions();
}

VDXImageProxy& VDXImageWidgetMediator::getImageProxy() { return canvas_->getImageProxy(); }

const VDXImageProxy& VDXImageWidgetMediator::getImageProxy() const {
  return canvas_->getImageProxy();
}

bool VDXImageWidgetMediator::hasImageSize() const { return getImageProxy().hasOriginalImageSize(); }

// Throws ProgramError when no server was set or it was removed.
VDXImageServer& VDXImageWidgetMediator::getImageServer() {
  if (imageServer_ == nullptr)
    throwError<ProgramError>("VDXImageServer& VDXImageWidgetMediator::getImageServer()",
                             "This mediator has no image server");
  return *imageServer_;
}

void VDXImageWidgetMediator::setImageServer(VDXImageServer& server) {
  // Setting the same server again leaves the proxy as it is.
  if (imageServer_ == &server) return;
  imageServer_ = &server;
  getImageProxy().setImageServer(server);
}

void VDXImageWidgetMediator::removeImageServer() {
  // The view is emptied before the server is dropped.
  clear();
  imageServer_ = nullptr;
}

void VDXImageWidgetMediator::setImageSource(const ImageSource& source) {
  VDXImageProxy& proxy = getImageProxy();
  // The proxy is cleared before getImageServer() runs, so a mediator without a server throws with
  // its proxy already emptied.
  proxy.clear();
  proxy.setImageServer(getImageServer());
  proxy.setImageSource(source);
}

void VDXImageWidgetMediator::setPixelCalibration(const PixelCalibration& calibration) {
  getImageProxy().setPixelCalibration(calibration);
}

void VDXImageWidgetMediator::setViewOrigin(const QPoint& origin) {
  canvas_->setViewOrigin(origin);
  // Bars left behind would put the view back at their next touch.
  updateScrollBars();
  canvas_->update();
}

void VDXImageWidgetMediator::setActionsEnabled(bool on) {
  actionsEnabled_ = on;
  // This sets every action of the canvas and of the tool bar, including tool bar actions the
  // mediator did not add; updateActions() then applies each rule.
  for (QAction* const action : canvas_->actions()) action->setEnabled(on);
  if (toolBar_ != nullptr)
    for (QAction* const action : toolBar_->actions()) action->setEnabled(on);
  updateActions();
}

void VDXImageWidgetMediator::clear() {
  getImageProxy().clear();
  canvas_->clear();
  canvas_->update();
  updateImageInfo();
  updateZoomInfo();
  updateActions();
  if (statusBar_ != nullptr) statusBar_->setPixelInfo(QString());
  // From (0, 0) to (-1, -1) is a null rectangle, which the signal uses to announce an emptied
  // view.
  widget_.notifyViewChange(QRect(QPoint(0, 0), QPoint(-1, -1)));
}

bool VDXImageWidgetMediator::eventFilter(QObject* watched, QEvent* event) {
  // The filter always passes the event on, so the canvas still receives the resize.
  if (watched == canvas_ && event->type() == QEvent::Resize)
    VDXGuiGuard::run(&widget_, [&] { resizeEvent(static_cast<QResizeEvent*>(event)); });
  return QObject::eventFilter(watched, event);
}

void VDXImageWidgetMediator::preferencesEvent(VDXPreferencesEvent&) {
  // Preference changes only recolour, so a deferred repaint is enough.
  VDXGuiGuard::runDeferred([this] { canvas_->update(); });
}

void VDXImageWidgetMediator::notifyViewChange() {
  widget_.notifyViewChange(canvas_->currentView());
}

void VDXImageWidgetMediator::updateActions() { commands_.updateEnabled(); }

void VDXImageWidgetMediator::zoom(bool in) {
  VDXImageWidgetCanvas& canvas = *canvas_;
  // The centre is taken before the zoom changes so that the same image point stays centred, within
  // the clamp of setViewCenter().
  const QPoint centre = canvas.viewCenter();
  if (canvas.isBestFitMode()) {
    // Leaving best-fit goes to the nearby plain zoom in the zoom's direction, and the bars
    // reappear because the view may now cover less than the image.
    canvas.setBestFitMode(false, in);
    widget_.setScrollBarVisible(true);
  } else {
    // Steps double below 1 and add 1 from there: 0.25, 0.5, 1, 2, 3 going in, and 3, 2, 1, 0.5
    // going out.
    const float z = canvas.getZoomFactor();
    if (in)
      canvas.setZoomFactor(z < 1.0f ? 2.0f * z : z + 1.0f);
    else
      canvas.setZoomFactor(z > 1.0f ? z - 1.0f : z / 2.0f);
  }
  canvas.setViewCenter(centre);
  canvas.update();
  updateScrollBars();
  updateZoomInfo();
  updateActions();
  notifyViewChange();
}

void VDXImageWidgetMediator::increaseZoomFactor() { zoom(true); }

void VDXImageWidgetMediator::decreaseZoomFactor() { zoom(false); }

void VDXImageWidgetMediator::bestFitZoomFactor() {
  // The second argument has no effect when entering best-fit; the bars are hidden because the
  // whole image is shown.
  canvas_->setBestFitMode(true, true);
  canvas_->update();
  widget_.setScrollBarVisible(false);
  updateZoomInfo();
  updateActions();
  notifyViewChange();
}

void VDXImageWidgetMediator::scroll(int dx, int dy) {
  // The new origin is clamped, and the bar of the moved axis takes the clamped value (vertical
  // when dy is non-zero, otherwise horizontal). Its signal is not blocked, so a changed value also
  // runs scrollBarChange().
  canvas_->setViewOrigin(canvas_->getViewOrigin() + QPoint(dx, dy));
  const QPoint origin = canvas_->getViewOrigin();
  if (dy != 0)
    verticalScrollBar_->setValue(origin.y());
  else
    horizontalScrollBar_->setValue(origin.x());
  notifyViewChange();
}

void VDXImageWidgetMediator::stepScrollUp() { scroll(0, -1); }

void VDXImageWidgetMediator::stepScrollDown() { scroll(0, 1); }

void VDXImageWidgetMediator::stepScrollRight() { scroll(1, 0); }

void VDXImageWidgetMediator::stepScrollLeft() { scroll(-1, 0); }

// A page is a third of the view, truncated: a view 100 pixels high moves 33, and one under 3
// pixels high does not move.
void VDXImageWidgetMediator::pageScrollUp() {
  scroll(0, -canvas_->computeMaxViewSize().height() / 3);
}

void VDXImageWidgetMediator::pageScrollDown() {
  scroll(0, canvas_->computeMaxViewSize().height() / 3);
}

void VDXImageWidgetMediator::pageScrollRight() {
  scroll(canvas_->computeMaxViewSize().width() / 3, 0);
}

void VDXImageWidgetMediator::pageScrollLeft() {
  scroll(-canvas_->computeMaxViewSize().width() / 3, 0);
}

void VDXImageWidgetMediator::centerView() {
  // The view is centred on the image pixel under the pointer, taken in canvas coordinates.
  const QPoint pointer = canvas_->mapFromGlobal(VDXPrompter::current().cursorPosition());
  canvas_->setViewCenter(canvas_->convertToImagePosition(pointer));
  canvas_->update();
  updateScrollBars();
  notifyViewChange();
}

void VDXImageWidgetMediator::scrollBarChange() {
  // The bars' values are clamped like any origin, and updateActions() is called because the
  // page-scroll rules depend on the origin.
  canvas_->setViewOrigin(QPoint(horizontalScrollBar_->value(), verticalScrollBar_->value()));
  canvas_->update();
  updateActions();
  notifyViewChange();
}

// The canvas's own handler runs first, being connected first, so these texts see the new zoom.
void VDXImageWidgetMediator::imageProxyChange() {
  updateScrollBars();
  updateImageInfo();
  updateZoomInfo();
  updateActions();
  notifyViewChange();
}

void VDXImageWidgetMediator::resizeEvent(QResizeEvent*) {
  // Without an image there is nothing to adapt; the texts and bars stay as they are.
  if (!getImageProxy().hasImage()) return;
  // The canvas adapts only when the event reaches it, after this filter;
  // the texts below must already see the new zoom.
  canvas_->adaptViewToSize();
  updateScrollBars();
  updateZoomInfo();
  updateActions();
  notifyViewChange();
}

void VDXImageWidgetMediator::updateScrollBars() {
  const VDXImageProxy& proxy = getImageProxy();
  if (!proxy.hasImage()) return;
  const Image& image = proxy.getImage();
  const QSize view = canvas_->computeMaxViewSize();
  const QPoint origin = canvas_->getViewOrigin();
  // The signals are blocked so that the new ranges and values do not come back as
  // scrollBarChange() calls. The range is the image size minus the view: 1000 pixels wide with a
  // view of 400 gives 0 to 600, and best-fit mode gives 0 to 0.
  const QSignalBlocker blockHorizontal(horizontalScrollBar_);
  const QSignalBlocker blockVertical(verticalScrollBar_);
  horizontalScrollBar_->setRange(0, image.getWidth() - view.width());
  verticalScrollBar_->setRange(0, image.getHeight() - view.height());
  horizontalScrollBar_->setSingleStep(1);
  verticalScrollBar_->setSingleStep(1);
  horizontalScrollBar_->setValue(origin.x());
  verticalScrollBar_->setValue(origin.y());
}

void VDXImageWidgetMediator::updateImageInfo() {
  if (statusBar_ == nullptr) return;
  const VDXImageProxy& proxy = getImageProxy();
  // A load error takes precedence over any image the proxy may still hold.
  if (proxy.hasLoadError()) {
    statusBar_->setImageTypeInfo(QStringLiteral("Cannot read image"));
    statusBar_->setImageSizeInfo(proxy.loadError());
  } else if (proxy.hasImage()) {
    statusBar_->setImageTypeInfo(imageTypeText(proxy.getImage()));
    statusBar_->setImageSizeInfo(imageSizeText(proxy.getImage()));
  } else {
    statusBar_->setImageTypeInfo(QString());
    statusBar_->setImageSizeInfo(QString());
  }
}

void VDXImageWidgetMediator::updateZoomInfo() {
  if (statusBar_ == nullptr) return;
  // The zoom is written as a whole percentage: 0.5 gives " 50%" and 2 gives "200%"; it is empty
  // while the image size is unknown.
  statusBar_->setZoomInfo(
      hasImageSize() ? QString::asprintf("%3.0f%%", 100.0 * canvas_->getZoomFactor()) : QString());
}
