// The status bar of a root window.
#include "app/shell/vdxrootstatusbar.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <cmath>

#include "app/core/vdxnestedloops.h"
#include "app/core/vdxshowntext.h"
#include "app/views/vdxsliceeditwidgetstatusbar.h"
#include "app/widgets/vdxprogressbar.h"

namespace {

QLineEdit* nameField(QWidget* parent) {
  auto* const field = new QLineEdit(parent);
  field->setReadOnly(true);
  field->setFixedWidth(100);
  return field;
}

QLabel* hintSizedLabel(const QString& text, QWidget* parent) {
  auto* const label = new QLabel(text, parent);
  label->setFixedSize(label->sizeHint());
  return label;
}

// Lets the window repaint while the work that reports runs on the GUI
// thread, without letting the user start anything meanwhile. On X11 Qt
// counts the window manager's close as user input: it waits until the
// work has returned, together with any other close sent meanwhile. A close
// that comes through (one the program posts) is handled inside: marked as
// a nested loop, the processing keeps the window until the work has
// returned.
void repaintMeanwhile() {
  const VDXNestedLoops::Scope loop;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // The input held back stays unseen by the event loop until the X server
  // sends something else, which may be never: the close would wait for
  // the user's next move. A wake-up has the loop take it once the work
  // has returned.
  QAbstractEventDispatcher::instance()->wakeUp();
}

}  // namespace

VDXRootStatusBar::VDXRootStatusBar(QWidget* parent)
    : QFrame(parent),
      stackName_(nameField(this)),
      sliceName_(nameField(this)),
      stackAnnotationButton_(new QToolButton(this)),
      sliceAnnotationButton_(new QToolButton(this)),
      messages_(new QStatusBar(this)),
      progressBar_(new VDXProgressBar(this)),
      sliceEditStatusBar_(new VDXSliceEditWidgetStatusBar(this)) {
  messages_->setSizeGripEnabled(false);
  sliceEditStatusBar_->setSizeGripEnabled(false);
  progressBar_->setFixedWidth(150);

  auto* const layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(hintSizedLabel(QStringLiteral("Stack"), this));
  layout->addWidget(stackName_);
  layout->addWidget(stackAnnotationButton_);
  layout->addSpacing(3);
  layout->addWidget(hintSizedLabel(QStringLiteral("Slice"), this));
  layout->addWidget(sliceName_);
  layout->addWidget(sliceAnnotationButton_);
  layout->addSpacing(5);
  layout->addWidget(messages_);
  layout->addWidget(sliceEditStatusBar_);
  layout->addWidget(progressBar_);
}

VDXRootStatusBar::~VDXRootStatusBar() = default;

void VDXRootStatusBar::setStack(const QString& name) { stackName_->setText(name); }

void VDXRootStatusBar::setSlice(const QString& name) { sliceName_->setText(name); }

QString VDXRootStatusBar::getStack() const { return stackName_->text(); }

QString VDXRootStatusBar::getSlice() const { return sliceName_->text(); }

void VDXRootStatusBar::setStackAnnotationAction(QAction* action) {
  stackAnnotationButton_->setDefaultAction(action);
}

void VDXRootStatusBar::setSliceAnnotationAction(QAction* action) {
  sliceAnnotationButton_->setDefaultAction(action);
}

void VDXRootStatusBar::setMessage(const QString& text) { messages_->showMessage(text); }

void VDXRootStatusBar::setMessage(const QString& text, int milliseconds) {
  messages_->showMessage(text, milliseconds);
}

QString VDXRootStatusBar::getMessage() const { return messages_->currentMessage(); }

int VDXRootStatusBar::getProgress() const { return progressBar_->percent(); }

void VDXRootStatusBar::subjectStarted(const std::string& message) {
  subjectProgressed(message);
}

void VDXRootStatusBar::subjectProgressed(const std::string& message) {
  // A report may name a section or a file.
  progressMessage_ = VDXShownText::text(message);
  messages_->showMessage(progressMessage_);
  repaintMeanwhile();
}

void VDXRootStatusBar::subjectProgressed(unsigned int step, unsigned int total) {
  // Without a total there is no share to show.
  if (total == 0) return;
  const int percent = static_cast<int>(std::floor(100.0L * step / total + 0.5L));
  if (progressBar_->setPercent(percent)) repaintMeanwhile();
}

void VDXRootStatusBar::subjectFinished(const std::string& message) {
  endProgress();
  if (!message.empty()) messages_->showMessage(VDXShownText::text(message), 2000);
}

void VDXRootStatusBar::subjectCanceled(const std::string&) { endProgress(); }

void VDXRootStatusBar::endProgress() {
  progressBar_->clear();
  // The step's own text goes with it; a text shown since by anyone else
  // stays.
  if (messages_->currentMessage() == progressMessage_) messages_->clearMessage();
  progressMessage_.clear();
}
