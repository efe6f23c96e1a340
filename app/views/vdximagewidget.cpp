// The passive widget of an image view.
#include "app/views/vdximagewidget.h"

#include <QBoxLayout>
#include <QScrollBar>

#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdximagewidgetmediator.h"
#include "app/views/vdximagewidgetstatusbar.h"

namespace {

// Thickness in pixels of both bars; the bar column also reserves this much space below the
// vertical bar, so that bar ends where the canvas ends, level with the top of the horizontal bar.
constexpr int scrollBarThickness = 16;

// The box has no parent; Qt takes it over once it is added to another layout or set on the widget.
QBoxLayout* tightBox(QBoxLayout::Direction direction) {
  auto* const box = new QBoxLayout(direction);
  box->setContentsMargins(0, 0, 0, 0);
  // The vertical bar's 16-pixel spacing keeps it level with the canvas only
  // when nothing else separates the parts.
  box->setSpacing(0);
  return box;
}

}  // namespace

// Every part pointer starts null. The setters fill the optional ones and initialize() the scroll
// bars, so a call that forwards to the mediator before initialize() fails getMediator()'s
// assertion.
VDXImageWidget::VDXImageWidget(QWidget* parent)
    : QWidget(parent),
      horizontalScrollBar_(nullptr),
      verticalScrollBar_(nullptr),
      statusBar_(nullptr),
      toolBar_(nullptr),
      slider_(nullptr) {}

VDXImageWidget::~VDXImageWidget() {
  // The mediator's tools leave the canvas, which is one of our children.
  mediator_.reset();
}

void VDXImageWidget::setStatusBar(VDXImageWidgetStatusBar& statusBar) { statusBar_ = &statusBar; }

void VDXImageWidget::setToolBar(QToolBar& toolBar) { toolBar_ = &toolBar; }

void VDXImageWidget::setBlackWhiteDoubleSlider(BlackWhiteDoubleSlider& slider) {
  slider_ = &slider;
}

VDXImageWidgetCanvas* VDXImageWidget::newCanvas() { return new VDXImageWidgetCanvas(this); }

std::unique_ptr<VDXImageWidgetMediator> VDXImageWidget::newMediator() {
  return std::make_unique<VDXImageWidgetMediator>(*this);
}

VDXImageWidgetStatusBar* VDXImageWidget::newStatusBar() {
  return new VDXImageWidgetStatusBar(this);
}

void VDXImageWidget::initialize() {
  VDXImageWidgetCanvas* const canvas = newCanvas();
  horizontalScrollBar_ = new QScrollBar(Qt::Horizontal, this);
  horizontalScrollBar_->setFixedHeight(scrollBarThickness);
  verticalScrollBar_ = new QScrollBar(Qt::Vertical, this);
  verticalScrollBar_->setFixedWidth(scrollBarThickness);

  // The mediator receives every part before its own initialize(), which connects to them; an
  // optional part that was never set is simply not passed on.
  mediator_ = newMediator();
  mediator_->setCanvas(*canvas);
  mediator_->setScrollBars(*horizontalScrollBar_, *verticalScrollBar_);
  if (statusBar_ != nullptr) mediator_->setStatusBar(*statusBar_);
  if (toolBar_ != nullptr) mediator_->setToolBar(*toolBar_);
  if (slider_ != nullptr) mediator_->setBlackWhiteDoubleSlider(*slider_);
  mediator_->initialize();

  // The canvas and the vertical bar take all the stretch of their columns, and the canvas column
  // takes the row's, so the bars keep only their fixed thickness.
  QBoxLayout* const canvasColumn = tightBox(QBoxLayout::TopToBottom);
  canvasColumn->addWidget(canvas, 1);
  canvasColumn->addWidget(horizontalScrollBar_, 0);
  canvasColumn->addStretch();
  QBoxLayout* const barColumn = tightBox(QBoxLayout::TopToBottom);
  barColumn->addWidget(verticalScrollBar_, 1);
  barColumn->addSpacing(scrollBarThickness);
  barColumn->addStretch();
  QBoxLayout* const row = tightBox(QBoxLayout::LeftToRight);
  row->addLayout(canvasColumn, 1);
  row->addLayout(barColumn, 0);
  row->addStretch();
  setLayout(row);

  // Only a top-level widget gets the window size and delete-on-close; an embedded one is sized by
  // its parent's layout.
  if (parentWidget() == nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    resize(300, 400);
  }
}

// The assertion stands for "initialize() has run"; builds without assertions do not check it.
VDXImageWidgetMediator& VDXImageWidget::getMediator() const {
  Q_ASSERT(mediator_);
  return *mediator_;
}

void VDXImageWidget::setActionsEnabled(bool on) { getMediator().setActionsEnabled(on); }

void VDXImageWidget::setImageServer(VDXImageServer& server) {
  getMediator().setImageServer(server);
}

VDXImageServer& VDXImageWidget::getImageServer() const { return getMediator().getImageServer(); }

void VDXImageWidget::removeImageServer() { getMediator().removeImageServer(); }

void VDXImageWidget::clear() { getMediator().clear(); }

// The bars exist only once initialize() has made them.
void VDXImageWidget::setScrollBarVisible(bool visible) {
  horizontalScrollBar_->setVisible(visible);
  verticalScrollBar_->setVisible(visible);
}

void VDXImageWidget::notifyViewChange(const QRect& rect) { emit viewChanged(rect); }
