/*
 * Builds a grid of five captions with a value label beside each and a Close button below them. The
 * constructor creates the labels blank, and they stay so until SetValues fills them all in one
 * call.
 */
#include "Info.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

Info::Info(QWidget* parent) : QDialog(parent) {
  setObjectName("Info");
  setWindowTitle("Device info");
  auto* grid = new QGridLayout(this);
  const char* captions[] = {"Device name:", "Serial number:", "Production date:",
                            "Firmware version:", "Firmware date:"};
  const char* names[] = {"lblDevName", "lblSerial", "lblProdDate", "lblFWvers", "lblFWdate"};
  // Addresses of the members, so that the loop can set them. The three arrays run in parallel: a
  // new row needs an entry in each, a higher loop limit and a lower grid row for the button.
  QLabel** values[] = {&lblDevName, &lblSerial, &lblProdDate, &lblFWvers, &lblFWdate};
  for (int i = 0; i < 5; ++i) {
    grid->addWidget(new QLabel(captions[i], this), i, 0);
    *values[i] = new QLabel(this);
    (*values[i])->setObjectName(names[i]);
    (*values[i])->setTextFormat(Qt::PlainText);
    (*values[i])->setMinimumWidth(180);
    grid->addWidget(*values[i], i, 1);
  }
  cmdClose = new QPushButton("&Close", this);
  cmdClose->setObjectName("cmdClose");
  grid->addWidget(cmdClose, 5, 0, 1, 2, Qt::AlignHCenter);
  connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void Info::SetValues(const std::string& name, const std::string& serial,
                     const std::string& productionDate, const std::string& firmwareVersion,
                     const std::string& firmwareDate) {
  lblDevName->setText(QString::fromStdString(name));
  lblSerial->setText(QString::fromStdString(serial));
  lblProdDate->setText(QString::fromStdString(productionDate));
  lblFWvers->setText(QString::fromStdString(firmwareVersion));
  lblFWdate->setText(QString::fromStdString(firmwareDate));
}
