/*
 * Drives the small connecting window and its cancel flag. The button, Escape and the frame all end
 * in cmdCancel_Click, which sets CancelConnect and hides the window instead of destroying it, so
 * the flag can still be read afterwards.
 */
#include "frmAutoConnect.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmAutoConnect::frmAutoConnect(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAutoConnect");
  setWindowTitle("Connecting");
  lblConnecting = new QLabel("Connecting...", this);
  lblConnecting->setObjectName("lblConnecting");
  pbConnect = new QProgressBar(this);
  pbConnect->setObjectName("pbConnect");
  // Ten positions, 0 to 9: nine calls of ShowProgress fill the bar and the tenth sets it back to
  // 0.
  pbConnect->setRange(0, 9);
  pbConnect->setValue(0);
  pbConnect->setTextVisible(false);
  cmdCancel = new QPushButton("&Cancel", this);
  cmdCancel->setObjectName("cmdCancel");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblConnecting);
  layout->addWidget(pbConnect);
  layout->addWidget(cmdCancel, 0, Qt::AlignHCenter);
  resize(320, 120);
  connect(cmdCancel, &QPushButton::clicked, this, &frmAutoConnect::cmdCancel_Click);
  CancelConnect = false;
}

void frmAutoConnect::ShowProgress() {
  if (pbConnect->value() == pbConnect->maximum())
    pbConnect->setValue(pbConnect->minimum());
  else
    pbConnect->setValue(pbConnect->value() + 1);
}

void frmAutoConnect::cmdCancel_Click() {
  CancelConnect = true;
  hide();
}

void frmAutoConnect::reject() { cmdCancel_Click(); }
