#pragma once
// The reader's port set-up ("&Leitor"): port, speed, data bits, stop bits,
// parity and handshake of the open serial port, starting from what it has
// (the workstation's settings). OK applies them to the port for the rest of
// the window's life; the stored settings are not changed.
#include <QDialog>

class QComboBox;
class QSerialPort;

namespace korva::payables {

class TF_ConfiguraLeitor : public QDialog {
    Q_OBJECT
public:
    explicit TF_ConfiguraLeitor(QSerialPort& porta, QWidget* parent = nullptr);
    QComboBox* cbPorta;
    QComboBox* cbVelocidade;
    QComboBox* cbBitsDados;
    QComboBox* cbBitsParada;
    QComboBox* cbParidade;
    QComboBox* cbControleFluxo;
    // Writes the choices into the port (closed); false, with nothing
    // changed, when the speed is not a number.
    bool Aplica();

private:
    QSerialPort& porta_;
};

}  // namespace korva::payables
