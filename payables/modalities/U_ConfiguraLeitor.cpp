/*
 * Builds the dialog that sets up a bar-code reader's serial port and writes the choices back into
 * the caller's QSerialPort. The constructor fills each combo from the port's present values; OK
 * runs Aplica, and the dialog closes only if that succeeds. The port is neither opened nor closed
 * here, so the caller must close it before showing the dialog and open it afterwards.
 */
#include "modalities/U_ConfiguraLeitor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSerialPortInfo>

#include "ui/UiService.h"

namespace korva::payables {

namespace {

// Each item keeps its QSerialPort enum value as item data, so Aplica can cast it back without
// parsing the caption. The two lists must have the same length and order, since they are paired by
// index.
QComboBox* lista(QWidget* pai, const char* nome, const QStringList& itens, const QVariantList& valores,
                 const QVariant& atual) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    for (int i = 0; i < itens.size(); ++i) c->addItem(itens[i], valores[i]);
    // findData gives -1 for a value that is not in the list; the first entry is then selected
    // instead of none.
    c->setCurrentIndex(std::max(0, c->findData(atual)));
    return c;
}

}  // namespace

TF_ConfiguraLeitor::TF_ConfiguraLeitor(QSerialPort& porta, QWidget* parent) : QDialog(parent), porta_(porta) {
    setObjectName(QStringLiteral("F_ConfiguraLeitor"));
    setWindowTitle(QStringLiteral("Leitor CodBar"));
    auto* f = new QFormLayout(this);
    cbPorta = new QComboBox(this);
    cbPorta->setObjectName(QStringLiteral("cbPorta"));
    cbPorta->setEditable(true);
    for (const auto& p : QSerialPortInfo::availablePorts()) cbPorta->addItem(p.systemLocation());
    // The list holds full device paths, while portName() gives the short name, so "ttyUSB0"
    // becomes "/dev/ttyUSB0" to match its entry. A full path or an empty name is kept as it is.
    cbPorta->setCurrentText(porta.portName().startsWith(QLatin1Char('/')) || porta.portName().isEmpty()
                                ? porta.portName()
                                : QStringLiteral("/dev/") + porta.portName());
    f->addRow(QStringLiteral("Porta"), cbPorta);
    cbVelocidade = new QComboBox(this);
    cbVelocidade->setObjectName(QStringLiteral("cbVelocidade"));
    cbVelocidade->setEditable(true);
    for (int b : {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200})
        cbVelocidade->addItem(QString::number(b));
    // Empty text is an intermediate state to the validator and can stay in the box, which is why
    // Aplica tests the number again.
    cbVelocidade->setValidator(new QIntValidator(50, 4000000, cbVelocidade));
    cbVelocidade->setCurrentText(QString::number(porta.baudRate()));
    f->addRow(QStringLiteral("Bits por segundo"), cbVelocidade);
    cbBitsDados =
        lista(this, "cbBitsDados", {"5", "6", "7", "8"},
              {QSerialPort::Data5, QSerialPort::Data6, QSerialPort::Data7, QSerialPort::Data8}, porta.dataBits());
    f->addRow(QStringLiteral("Bits de dados"), cbBitsDados);
    cbBitsParada = lista(this, "cbBitsParada", {"1", "1,5", "2"},
                         {QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop}, porta.stopBits());
    f->addRow(QStringLiteral("Bits de parada"), cbBitsParada);
    cbParidade = lista(this, "cbParidade", {"Nenhum", "Par", "Ímpar", "Marca", "Espaço"},
                       {QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity, QSerialPort::MarkParity,
                        QSerialPort::SpaceParity},
                       porta.parity());
    f->addRow(QStringLiteral("Paridade"), cbParidade);
    cbControleFluxo = lista(this, "cbControleFluxo", {"Nenhum", "Hardware", "Software"},
                            {QSerialPort::NoFlowControl, QSerialPort::HardwareControl, QSerialPort::SoftwareControl},
                            porta.flowControl());
    f->addRow(QStringLiteral("Controle de fluxo"), cbControleFluxo);
    auto* caixa = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    caixa->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("B_Ok"));
    caixa->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancela"));
    f->addRow(caixa);
    connect(caixa, &QDialogButtonBox::accepted, this, [this] {
        if (Aplica()) accept();
    });
    connect(caixa, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The speed is the only free number, so it is checked before the first setter runs; a refusal
// therefore leaves no half-changed port.
bool TF_ConfiguraLeitor::Aplica() {
    bool ok = false;
    const int baud = cbVelocidade->currentText().toInt(&ok);
    if (!ok || baud <= 0) {
        korva::ui::error(QStringLiteral("Velocidade inválida!"));
        cbVelocidade->setFocus();
        return false;
    }
    // The box can be typed into, so stray spaces around the device name are removed.
    porta_.setPortName(cbPorta->currentText().trimmed());
    porta_.setBaudRate(baud);
    porta_.setDataBits(static_cast<QSerialPort::DataBits>(cbBitsDados->currentData().toInt()));
    porta_.setStopBits(static_cast<QSerialPort::StopBits>(cbBitsParada->currentData().toInt()));
    porta_.setParity(static_cast<QSerialPort::Parity>(cbParidade->currentData().toInt()));
    porta_.setFlowControl(static_cast<QSerialPort::FlowControl>(cbControleFluxo->currentData().toInt()));
    return true;
}

}  // namespace korva::payables
