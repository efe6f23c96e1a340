// VDXMenu: a menu that announces each triggered entry by its text (file
// names of the recent stacks, model names) and a listed entry also by its
// key (the model it stands for), and that can list its entries only when it
// is about to show.
#pragma once

#include <QMenu>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class VDXScrollableMenuStyle;

// Its entries are data, as many as a stack holds models, so it scrolls
// when taller than the screen (VDXScrollableMenuStyle). It also pops up
// when empty, as a frame of one pixel: Qt keeps the window of a menu that
// popped up with no size off the screen for good, so a submenu that was
// once opened empty would never show again.
//
// A listed menu (listOnShow) asks for its entries each time it is about to
// show, so that building the menu that holds it costs nothing per entry,
// and rebuilds itself only when their texts changed since it last showed.
// Qt's menus take time growing with the square of their entries to fill
// or empty (a hundred thousand take over twenty seconds) and with their
// number to lay out whenever they show, so one menu holds at most
// kPageEntries entries: a longer list is split into submenus of
// consecutive entries, each titled with its first and last entry
// ("m000000 – m000499") and filled when it is first shown; past
// kPageEntries of those, they are grouped the same way again. Entries in
// those submenus are announced by this menu as its own.
//
// Texts are data: they show as they stand, every "&" included (none
// becomes a mnemonic), cut to a name's length (VDXShownText). A listed
// entry's text is also cut to the width of kShownCharacters average
// characters of the menu's font (each name of a submenu's title to half
// that), with "…", so that a list of long names stays beside the menus it
// opened from; the whole text, cut to a name's length, is then the entry's
// tool tip, shown as typed and wrapped (VDXShownText::toolTip). An empty
// listed text shows as "" (two quotation marks), so that an entry or a
// title of an empty name reads. GUI thread only.
class VDXMenu : public QMenu {
  Q_OBJECT

 public:
  // One entry of a listed menu: the text, shown as a literal entry,
  // whether it can be chosen, and what `chosen` hands over for it (the
  // model a model list's entry stands for: texts may repeat and may not
  // tell their object exactly).
  struct Entry {
    QString text;
    bool enabled = true;
    QVariant key = QVariant();
  };
  using Lister = std::function<std::vector<Entry>()>;

  // The most entries (or submenus) one menu of a listed menu holds.
  static constexpr int kPageEntries = 500;
  // The widest a listed entry's text shows, in average characters of the
  // menu's font.
  static constexpr int kShownCharacters = 64;

  VDXMenu(const QString& title, QWidget* parent);

  // An entry that shows `text` as it stands, cut to a name's length but not
  // to a width (a file name's end tells it), and is announced by the whole
  // text. For texts that are data, such as file names; entries added with
  // addAction keep Qt's reading of "&".
  QAction* addLiteralEntry(const QString& text);

  // From now on the menu's entries are those `lister` gives, asked each
  // time the menu is about to show; their enabled states are taken afresh
  // at every showing. An error the lister throws goes to the Error box
  // once the handler has returned, and the menu keeps its former entries.
  void listOnShow(Lister lister);

 signals:
  // The text of the triggered action (a literal or listed entry's own
  // text).
  void triggered(const QString& text);
  // The key of the triggered listed entry, in whichever submenu it was
  // (after triggered(text)). Not for entries of a VDXMenu inside this one,
  // which announces its own.
  void chosen(const QVariant& key);

 private slots:
  void actionTriggered(QAction* action);

 private:
  void relist();
  // Fills `menu` with the listed entries [begin, end): the entries
  // themselves, or submenus of them when there are too many.
  void fill(QMenu& menu, int begin, int end);
  // Brings the enabled states of the literal entries that `menu` holds,
  // the listed entries from `begin` on, up to date.
  void enable(QMenu& menu, int begin) const;

  VDXScrollableMenuStyle* style_;
  Lister lister_;
  std::vector<Entry> listed_;
  // The submenus of consecutive entries this menu holds, if any.
  std::vector<QMenu*> pages_;
};
