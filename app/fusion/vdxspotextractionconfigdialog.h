// VDXSpotExtractionConfigDialog: the "Find spots" dialog: the colour
// channel and the settings of one spot extraction.
#pragma once

#include <QDialog>

#include "app/fusion/vdxspotextractionconfig.h"
#include "image/image.h"

class QPushButton;
class VDXChannelEditor;
class VDXSpotExtractionConfigEditor;

// A frame holding the channel editor above the settings editor, then "&Run"
// (accepts) and "&Cancel" (rejects). "&Run" is disabled while the basename
// is one a stack file cannot hold (an escape word such as "__NL__" in it),
// since every model named after it would make the stack's save fail. Built
// for one run, shown modally through the prompter and destroyed; it keeps
// nothing in the settings store.
class VDXSpotExtractionConfigDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VDXSpotExtractionConfigDialog(QWidget* parent = nullptr);

  void setConfig(const VDXSpotExtractionConfig& config);
  VDXSpotExtractionConfig getConfig() const;
  // The channel editor's: a single-channel content shows its channel and
  // allows no choice; colour or undefined content lets the user choose.
  void setChannel(const ImageColorContent& channel);
  ImageColorContent getChannel() const;

 private:
  void enableRun();

  VDXChannelEditor* channelEditor;
  VDXSpotExtractionConfigEditor* configEditor;
  QPushButton* runButton;
};
