#pragma once
// The serial barcode reader of the modality window: its port settings from a
// workstation's parameter row, and which code edit a scanned code goes to.
#include <QString>
#include <QVariant>

namespace korva::payables {

struct ConfiguracaoLeitor {
    enum class Parada { Um, UmEMeio, Dois };
    enum class Paridade { Nenhuma, Par, Impar, Marca, Espaco };
    enum class Fluxo { Nenhum, Hardware, Software };
    // The port as designed: COM2, 9600 baud, 8 data bits, one stop bit, no
    // parity, hardware handshake.
    QString porta = QStringLiteral("COM2");
    int baud = 9600;
    int dados = 8;
    Parada parada = Parada::Um;
    Paridade paridade = Paridade::Nenhuma;
    Fluxo fluxo = Fluxo::Hardware;
};

// The settings a parameter row gives; values it does not know keep the
// current setting where the rules say so.
ConfiguracaoLeitor ConfiguraLeitor(ConfiguracaoLeitor atual, const QString& porta, const QVariant& bitsSegundos,
                                   const QVariant& bitsDados, const QVariant& bitsParada, const QString& paridade,
                                   const QString& controleFluxo);

// The device of a stored port: a Windows name "COMn" is the n-th serial line
// (/dev/ttyS<n-1>); anything else (a device path or name) is used as stored.
QString DispositivoPorta(const QString& porta);

// objectName of the edit a scanned code goes to; empty for a bank without a
// tab (the caller then asks for the bank).
QString EditDoLeitor(int banco, const QString& modalidade, const QString& leiaute);

}  // namespace korva::payables
