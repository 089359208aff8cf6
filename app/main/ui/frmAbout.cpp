/*
 * Builds and fills the About box. The constructor creates the widgets with placeholder texts, lays
 * them out and then calls Form_Load, which finds the labels by object name and writes the real
 * title, version and description. The picture is painted in code, and the version numbers come
 * from macros that the build may define. OK closes the dialog through accept.
 */
#include "frmAbout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#ifndef VORN_VERSION_MAJOR
// Used only when the build supplies no number of its own; with all three fallbacks the box shows
// version 0.0.0.
#define VORN_VERSION_MAJOR 0
#endif
#ifndef VORN_VERSION_MINOR
#define VORN_VERSION_MINOR 0
#endif
#ifndef VORN_VERSION_PATCH
#define VORN_VERSION_PATCH 0
#endif

namespace {

// The program's picture: a small spectrum with one peak.
QPixmap programPicture() {
  QPixmap pm(48, 48);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  p.drawRect(QRectF(1.5, 1.5, 45, 45));
  QPolygonF curve;
  for (int x = 4; x <= 44; ++x) {
    const double d = (x - 26) / 4.0;
    curve << QPointF(x, 42 - 4 - 30 * std::exp(-d * d) - 6.0 * (44 - x) / 40.0);
  }
  p.setPen(QPen(QColor(0, 90, 200), 2));
  p.drawPolyline(curve);
  return pm;
}

// Makes a sunken horizontal rule. The parent owns it, so the caller needn't keep the pointer.
QFrame* line(const char* name, QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setFrameShape(QFrame::HLine);
  f->setFrameShadow(QFrame::Sunken);
  return f;
}

}  // namespace

std::string frmAbout::VersionText(int major, int minor, int revision) {
  return "Version " + std::to_string(major) + "." + std::to_string(minor) + "." +
         std::to_string(revision) + "\r\nNov 2024";
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle("About MyApp");
  setModal(true);

  auto* picIcon = new QLabel(this);
  picIcon->setObjectName("picIcon");
  picIcon->setPixmap(programPicture());
  auto* lblTitle = new QLabel("Application Title", this);
  lblTitle->setObjectName("lblTitle");
  QFont f = lblTitle->font();
  f.setPointSizeF(f.pointSizeF() * 1.6);
  f.setBold(true);
  lblTitle->setFont(f);
  auto* lblVersion = new QLabel(this);
  lblVersion->setObjectName("lblVersion");
  auto* lblDescription = new QLabel(this);
  lblDescription->setObjectName("lblDescription");
  lblDescription->setWordWrap(true);
  auto* cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

  auto* top = new QHBoxLayout;
  top->addWidget(picIcon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->addWidget(lblTitle);
  texts->addWidget(lblVersion);
  top->addLayout(texts, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  // Constructed on the dialog, this becomes its main layout. The rows built above hang in the air
  // until they are added to it.
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(line("Line1", this));
  all->addWidget(lblDescription);
  all->addWidget(line("Line2", this));
  all->addLayout(buttons);
  setMinimumWidth(360);

  // Must stay after the labels are created and named, because Form_Load looks them up by name and
  // uses the results without a null test.
  Form_Load();
}

void frmAbout::Form_Load() {
  // Replaces the placeholder window title and heading from the constructor; kTitle is the one
  // place where the name is kept.
  setWindowTitle(QString("About ") + kTitle);
  findChild<QLabel*>("lblTitle")->setText(kTitle);
  // The label breaks lines at LF; the text itself keeps the CR LF pair.
  QString version = QString::fromStdString(
      VersionText(VORN_VERSION_MAJOR, VORN_VERSION_MINOR, VORN_VERSION_PATCH));
  findChild<QLabel*>("lblVersion")->setText(version.replace("\r\n", "\n"));
  findChild<QLabel*>("lblDescription")
      ->setText("Gamma-ray spectrometry with multichannel analysers on the network, on USB "
                "or simulated from a spectrum file.");
}

void frmAbout::cmdOK_Click() { accept(); }
