// The menu that announces texts and lists its entries when shown.
#include "app/widgets/vdxmenu.h"

#include <QAction>
#include <QFontMetrics>
#include <QMetaType>
#include <QVariant>
#include <algorithm>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxshowntext.h"
#include "app/widgets/vdxscrollablemenustyle.h"

namespace {

// The text as a menu shows data within `characters` average characters of
// its font (see the class comment), before "&" is doubled.
QString fittedText(const QMenu& menu, const QString& text, int characters) {
  if (text.isEmpty()) return QStringLiteral("\"\"");
  const QFontMetrics metrics = menu.fontMetrics();
  return metrics.elidedText(VDXShownText::name(text), Qt::ElideRight,
                            metrics.averageCharWidth() * characters);
}

// "&&", which is how a menu shows one "&", for each "&".
QString withLiteralAmpersands(QString text) {
  text.replace(QLatin1Char('&'), QLatin1String("&&"));
  return text;
}

QAction* addLiteral(QMenu& menu, const QString& shown, const QVariant& data) {
  QAction* const entry = menu.addAction(withLiteralAmpersands(shown));
  entry->setData(data);
  return entry;
}

// The listed menu that made the action: the nearest VDXMenu above it, as
// submenus of consecutive entries are plain menus.
const VDXMenu* listingMenu(const QAction& action) {
  for (const QObject* owner = action.parent(); owner != nullptr; owner = owner->parent())
    if (const auto* const menu = qobject_cast<const VDXMenu*>(owner)) return menu;
  return nullptr;
}

bool sameTexts(const std::vector<VDXMenu::Entry>& a, const std::vector<VDXMenu::Entry>& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(),
      [](const VDXMenu::Entry& x, const VDXMenu::Entry& y) { return x.text == y.text; });
}

// Scrolling, a window even when empty (see the class comment), and the
// whole texts of cut entries as tool tips.
void setUpMenu(QMenu& menu, QStyle& style) {
  menu.setStyle(&style);
  menu.setMinimumSize(1, 1);
  menu.setToolTipsVisible(true);
}

}  // namespace

VDXMenu::VDXMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent), style_(new VDXScrollableMenuStyle) {
  style_->setParent(this);
  setUpMenu(*this, *style_);
  connect(this, qOverload<QAction*>(&QMenu::triggered), this, &VDXMenu::actionTriggered);
}

QAction* VDXMenu::addLiteralEntry(const QString& text) {
  return addLiteral(*this, VDXShownText::name(text), text);
}

void VDXMenu::actionTriggered(QAction* action) {
  const QVariant data = action->data();
  if (data.typeId() != QMetaType::Int) {
    emit triggered(data.typeId() == QMetaType::QString ? data.toString() : action->text());
    return;
  }
  // A listed entry, by its place in the list: Qt also announces an entry
  // to the menus that hold its menu, and a VDXMenu inside this one
  // announces its own.
  const int index = data.toInt();
  if (listingMenu(*action) != this || index < 0 || index >= static_cast<int>(listed_.size()))
    return;
  const Entry& entry = listed_[index];
  emit triggered(entry.text);
  emit chosen(entry.key);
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
    for (int k = begin; k < end; ++k) {
      const QString& text = listed_[k].text;
      const QString shown = fittedText(menu, text, kShownCharacters);
      QAction* const entry = addLiteral(menu, shown, k);
      if (shown != text && !text.isEmpty())
        entry->setToolTip(VDXShownText::toolTip(VDXShownText::name(text)));
    }
    return;
  }
  // Entries per submenu: the least power of kPageEntries that leaves at
  // most kPageEntries submenus.
  qint64 span = kPageEntries;
  while (span * kPageEntries < count) span *= kPageEntries;
  for (qint64 first = begin; first < end; first += span) {
    const int last = static_cast<int>(std::min<qint64>(end, first + span)) - 1;
    // Each name in half an entry's width, so that the title is no wider.
    QString title = fittedText(menu, listed_[first].text, kShownCharacters / 2);
    if (last > first)
      title +=
          QStringLiteral(" \u2013 ") + fittedText(menu, listed_[last].text, kShownCharacters / 2);
    // A child of the menu, so that its entries are announced by this one.
    QMenu* const page = menu.addMenu(withLiteralAmpersands(title));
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
