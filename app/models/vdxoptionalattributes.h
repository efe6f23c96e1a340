// Optional attributes in the model dialogs' editors: read when defined,
// and flags on tri-state check boxes.
//
// Internal to app/.
#pragma once

#include <QCheckBox>
#include <optional>

namespace detail {

// The attribute read by `get` when `defined`, else none.
template <class Get>
auto definedValue(bool defined, Get get) -> std::optional<decltype(get())> {
  if (!defined) return std::nullopt;
  return get();
}

// A tri-state box whose partly checked state stands for "undefined".
inline QCheckBox* newTriStateBox(const QString& text, QWidget* parent) {
  auto* const box = new QCheckBox(text, parent);
  box->setTristate(true);
  box->setCheckState(Qt::PartiallyChecked);
  return box;
}

inline void showFlag(QCheckBox& box, std::optional<bool> flag) {
  box.setCheckState(!flag ? Qt::PartiallyChecked : *flag ? Qt::Checked : Qt::Unchecked);
}

inline std::optional<bool> flagShown(const QCheckBox& box) {
  if (box.checkState() == Qt::PartiallyChecked) return std::nullopt;
  return box.checkState() == Qt::Checked;
}

}  // namespace detail
