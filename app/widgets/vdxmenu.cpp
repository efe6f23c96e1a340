// The menu that announces texts and lists its entries when shown.
#include "app/widgets/vdxmenu.h"

#include <QAction>
#include <QMetaType>
#include <QVariant>
#include <algorithm>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxshowntext.h"
#include "app/widgets/vdxscrollablemenustyle.h"

namespace {

// What a menu shows of a text that is data: cut to a name's length, with
// "&&", which is how a menu shows one "&", for each "&".
QString literalText(const QString& text) {
  QString shown = VDXShownText::name(text);
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  return shown;
}

QAction* addLiteral(QMenu& menu, const QString& text) {
  QAction* const entry = menu.addAction(literalText(text));
  entry->setData(text);
  return entry;
}

bool sameTexts(const std::vector<VDXMenu::Entry>& a, const std::vector<VDXMenu::Entry>& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(),
      [](const VDXMenu::Entry& x, const VDXMenu::Entry& y) { return x.text == y.text; });
}

// Scrolling, and a window even when empty (see the class comment).
void setUpMenu(QMenu& menu, QStyle& style) {
  menu.setStyle(&style);
  menu.setMinimumSize(1, 1);
}

}  // namespace

VDXMenu::VDXMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent), style_(new VDXScrollableMenuStyle) {
  style_->setParent(this);
  setUpMenu(*this, *style_);
  connect(this, qOverload<QAction*>(&QMenu::triggered), this, &VDXMenu::actionTriggered);
}

std::vector<VDXMenu::Entry> VDXMenu::entries(const QStringList& texts) {
  std::vector<Entry> made;
  made.reserve(texts.size());
  for (const QString& text : texts) made.push_back({text});
  return made;
}

QAction* VDXMenu::addLiteralEntry(const QString& text) { return addLiteral(*this, text); }

void VDXMenu::actionTriggered(QAction* action) {
  const QVariant literal = action->data();
  emit triggered(literal.typeId() == QMetaType::QString ? literal.toString() : action->text());
}

void VDXMenu::listOnShow(Lister lister) {
  if (!lister_)
    connect(this, &QMenu::aboutToShow, this,
            [this] { VDXGuiGuard::runDeferred([this] { relist(); }); });
  lister_ = std::move(lister);
}

void VDXMenu::relist() {
  std::vector<Entry> entries = lister_();
  const bool changed = !sameTexts(entries, listed_);
  listed_ = std::move(entries);
  if (changed) {
    clear();
    for (QMenu* const page : pages_) delete page;
    pages_.clear();
    fill(*this, 0, static_cast<int>(listed_.size()));
  }
  if (pages_.empty()) enable(*this, 0);
}

void VDXMenu::fill(QMenu& menu, int begin, int end) {
  const int count = end - begin;
  if (count <= kPageEntries) {
    for (int k = begin; k < end; ++k) addLiteral(menu, listed_[k].text);
    return;
  }
  // Entries per submenu: the least power of kPageEntries that leaves at
  // most kPageEntries submenus.
  qint64 span = kPageEntries;
  while (span * kPageEntries < count) span *= kPageEntries;
  for (qint64 first = begin; first < end; first += span) {
    const int last = static_cast<int>(std::min<qint64>(end, first + span)) - 1;
    QString title = literalText(listed_[first].text);
    if (last > first) title += QStringLiteral(" \u2013 ") + literalText(listed_[last].text);
    // A child of the menu, so that its entries are announced by this one.
    QMenu* const page = menu.addMenu(title);
    setUpMenu(*page, *style_);
    if (&menu == this) pages_.push_back(page);
    const int from = static_cast<int>(first);
    connect(page, &QMenu::aboutToShow, this, [this, page, from, last] {
      VDXGuiGuard::runDeferred([&] {
        if (page->isEmpty()) fill(*page, from, last + 1);
        if (last + 1 - from <= kPageEntries) enable(*page, from);
      });
    });
  }
}

void VDXMenu::enable(QMenu& menu, int begin) const {
  const QList<QAction*> entries = menu.actions();
  for (int k = 0; k < entries.size(); ++k) entries[k]->setEnabled(listed_[begin + k].enabled);
}
