// VDXPreferences: the five user preferences: backups kept by a save,
// automatic decimation of drawn contours, panorama labels, the click
// tolerance of the editing tools and the image canvases' background.
#pragma once

#include <QColor>

// The values are program-wide statics, loaded once at start-up and saved
// once at exit under the keys "preferences/maxNumBackups",
// "preferences/autoDecimation", "preferences/enablePanoramaLabels",
// "preferences/clickTolerance" and "preferences/imageCanvasBackgroundColor"
// of the application's store; an object is only a handle. Users read them
// where they use them; the preferences dialog changes them and posts a
// VDXPreferencesEvent. Loading keeps a value whose key is absent and
// repairs what the dialog could not have stored: counts are clamped to the
// dialog's ranges (0 to 10 backups, a tolerance of 1 to 50 pixels) and a
// stored value that is no valid colour gives dark grey.
class VDXPreferences {
 public:
  // Sets the first four values to their defaults: 5 backups, no automatic
  // decimation, labels shown, a tolerance of 10 pixels. The colour is dark
  // grey from the program's start.
  VDXPreferences();

  static void setMaxNumBackups(int n) { __maxNumBackups = n; }
  static int getMaxNumBackups() { return __maxNumBackups; }
  static void enableAutoDecimation(bool on) { __autoDecimation = on; }
  static bool autoDecimationEnabled() { return __autoDecimation; }
  static void setPanoramaLabelEnabled(bool on) { __panoramaLabelEnabled = on; }
  static bool isPanoramaLabelEnabled() { return __panoramaLabelEnabled; }
  // In pixels of the screen.
  static void setClickTolerance(int pixels) { __clickTolerance = pixels; }
  static int getClickTolerance() { return __clickTolerance; }
  static void setImageCanvasBackgroundColor(const QColor& c) { __imageCanvasBackgroundColor = c; }
  static const QColor& getImageCanvasBackgroundColor() { return __imageCanvasBackgroundColor; }

  static void load();
  static void save();

  static VDXPreferences __preferences;

 private:
  static int __maxNumBackups;
  static bool __autoDecimation;
  static bool __panoramaLabelEnabled;
  static int __clickTolerance;
  static QColor __imageCanvasBackgroundColor;
};
