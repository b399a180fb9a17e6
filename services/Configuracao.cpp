/*
 * Keeps two process-wide groups of settings, each in an optional that starts empty. The first call
 * of a getter fills its optional from the environment, and later calls return the same object, so
 * a changed variable is seen again after the Restaura function empties it. The Define functions
 * fill the optional directly, bypassing the environment.
 */
#include "services/Configuracao.h"

#include <optional>

namespace korva::services {

namespace {

std::optional<ConfiguracaoHttp>& atual() {
    static std::optional<ConfiguracaoHttp> c;
    return c;
}

// "2.5" gives 2500 ms; an unset variable, text that is not a number, zero or a negative value
// leaves padraoMs.
long segundos(const char* nome, long padraoMs) {
    bool ok = false;
    const double s = qEnvironmentVariable(nome).toDouble(&ok);
    return ok && s > 0 ? static_cast<long>(s * 1000) : padraoMs;
}

ConfiguracaoHttp doAmbiente() {
    ConfiguracaoHttp c;
    c.conexaoMs = segundos("KORVA_HTTP_CONNECT_TIMEOUT", c.conexaoMs);
    c.totalMs = segundos("KORVA_HTTP_TIMEOUT", c.totalMs);
    c.arquivoCA = qEnvironmentVariable("KORVA_HTTP_CA_FILE");
    bool ok = false;
    const double mb = qEnvironmentVariable("KORVA_HTTP_MAX_REPLY_MB").toDouble(&ok);
    // The upper bound keeps the byte count well inside qint64; "0.5" gives 524288 bytes.
    if (ok && mb > 0 && mb < 1024 * 1024) c.maxResposta = static_cast<qint64>(mb * 1024 * 1024);
    // Names are trimmed because permiteHttp compares whole entries: "A, B" must allow "B".
    for (const QString& s : qEnvironmentVariable("KORVA_HTTP_PLAIN_ALLOWED").split(',', Qt::SkipEmptyParts))
        c.httpPermitido << s.trimmed();
    return c;
}

std::optional<ConfiguracaoCep>& atualCep() {
    static std::optional<ConfiguracaoCep> c;
    return c;
}

}  // namespace

bool ConfiguracaoHttp::permiteHttp(const QString& servico) const {
    return httpPermitido.contains(servico, Qt::CaseInsensitive);
}

const ConfiguracaoHttp& configuracaoHttp() {
    if (!atual()) atual() = doAmbiente();
    return *atual();
}

void DefineConfiguracaoHttp(const ConfiguracaoHttp& c) { atual() = c; }
void RestauraConfiguracaoHttp() { atual().reset(); }

const ConfiguracaoCep& configuracaoCep() {
    if (!atualCep())
        atualCep() = ConfiguracaoCep{qEnvironmentVariable("KORVA_CEP_HOST"), qEnvironmentVariable("KORVA_CEP_HASH"),
                                     qEnvironmentVariable("KORVA_CEP_INFO")};
    return *atualCep();
}

void DefineConfiguracaoCep(const ConfiguracaoCep& c) { atualCep() = c; }
void RestauraConfiguracaoCep() { atualCep().reset(); }

QString ComEsquema(const QString& host) {
    const QString h = host.trimmed();
    return h.startsWith(QLatin1String("http"), Qt::CaseInsensitive) ? h : QStringLiteral("https://") + h;
}

}  // namespace korva::services
