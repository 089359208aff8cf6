#pragma once
// Pieces the ROI dialogs share: the colour button, the report-style lists and twips.
#include <QAbstractItemView>
#include <QColor>
#include <QHeaderView>
#include <QPushButton>
#include <QString>
#include <QTreeWidget>
#include <cstdint>
#include <string>

#include "Dialogs.h"

namespace roidlg {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

// Twips as pixels of a 96-dpi screen (15 twips a pixel).
inline int Twips(double twips) { return static_cast<int>(twips / 15.0 + 0.5); }

inline QColor OleColor(int32_t c) {
  const auto u = static_cast<uint32_t>(c);
  return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

// A button whose background shows a colour (red + 256 green + 65536 blue), kept in a
// property so that it reads back exactly.
inline void SetButtonColor(QPushButton* b, int32_t color) {
  b->setProperty("oleColor", color);
  b->setStyleSheet(
      QString("background-color: %1; border: 1px solid #808080;").arg(OleColor(color).name()));
}

inline int32_t ButtonColor(const QPushButton* b) { return b->property("oleColor").toInt(); }

// The colour dialog with the button's colour preselected; the colour chosen becomes the
// button's. A cancelled or failed dialog leaves the button as it was.
inline void ChooseButtonColor(QPushButton* b) {
  int32_t c = ButtonColor(b);
  if (vorn::forms::ChooseColor(c)) SetButtonColor(b, c);
}

struct Column {
  const char* header;
  double twips;
};

// A report-style list: full-row selection, grid lines, one row selected at a time that
// stays visible, labels that do not wrap, the columns given (left-aligned).
template <size_t N>
void SetupReportList(QTreeWidget* list, const Column (&columns)[N], bool checkBoxes) {
  list->clear();
  list->setColumnCount(int(N));
  QStringList headers;
  for (const Column& c : columns) headers << c.header;
  list->setHeaderLabels(headers);
  for (size_t i = 0; i < N; ++i) list->setColumnWidth(int(i), Twips(columns[i].twips));
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setWordWrap(false);
  list->setTextElideMode(Qt::ElideRight);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setAllColumnsShowFocus(true);
  list->header()->setStretchLastSection(false);
  list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Grid lines between the cells.
  list->setStyleSheet(
      "QTreeView::item { border-right: 1px solid #d0d0d0; "
      "border-bottom: 1px solid #d0d0d0; }");
  list->setProperty("checkBoxes", checkBoxes);
}

}  // namespace roidlg
