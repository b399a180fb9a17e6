#pragma once
// Settings of the outside calls, read once from the environment (as the
// module's other settings are) and replaceable by tests:
//   KORVA_HTTP_CONNECT_TIMEOUT  seconds to connect (default 10)
//   KORVA_HTTP_TIMEOUT          seconds for the whole call (default 60)
//   KORVA_HTTP_MAX_REPLY_MB     largest reply accepted, in MB (default 8)
//   KORVA_HTTP_CA_FILE          CA bundle that verifies servers (default: the system's)
//   KORVA_HTTP_PLAIN_ALLOWED    services (comma-separated, e.g. "MorvelanWebhooks,SMGEO,EDOC")
//                               allowed to send credentials over plain http
//   KORVA_CEP_HOST              host of the postal-code SOAP service (https when no scheme)
//   KORVA_CEP_HASH, KORVA_CEP_INFO  the service's two request credentials
#include <QString>
#include <QStringList>

namespace korva::services {

struct ConfiguracaoHttp {
    long conexaoMs = 10000;
    long totalMs = 60000;
    qint64 maxResposta = 8 * 1024 * 1024;  // bytes of a reply body
    QString arquivoCA;
    QStringList httpPermitido;

    // Whether `servico` may send credentials without TLS (case-insensitive).
    bool permiteHttp(const QString& servico) const;
};

struct ConfiguracaoCep {
    QString host;
    QString hashAut;
    QString info;
};

const ConfiguracaoHttp& configuracaoHttp();
// Replaces the settings (tests); RestauraConfiguracaoHttp reads the environment again.
void DefineConfiguracaoHttp(const ConfiguracaoHttp& c);
void RestauraConfiguracaoHttp();

const ConfiguracaoCep& configuracaoCep();
void DefineConfiguracaoCep(const ConfiguracaoCep& c);
void RestauraConfiguracaoCep();

// A host written without a scheme goes over TLS.
QString ComEsquema(const QString& host);

}  // namespace korva::services
