#include "hostdb/PacotesServicos.h"

#include <span>

#include "db/Connection.h"
#include "db/Routines.h"

namespace korva::hostdb {

namespace {

using db::CallContext;
using db::Value;
using Args = std::span<const Value>;

// KORVA_MAT.pkg_integracao_log.inserir_log(recurso, identificador, chave,
// situacao, envio, retorno, mensagem, resolve_pendencia, contingencia): one
// row of the integration log, stamped with the server's clock. The log is a
// second-writer table, so the row is committed at once whatever the caller's
// transaction does. resolve_integracao takes the resolve flag; the
// contingency id has no column here.
Value inserirLog(CallContext& ctx, Args a) {
    db::Connection& c = ctx.connection();
    c.execute(
        "insert into korva_mat.integracao_log\n"
        "  (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao,\n"
        "   json_envio, json_retorno, mensagem_retorno, resolve_integracao)\n"
        "values (korva_mat.sq_integracao_log.nextval, :recurso, sysdate, :identificador, :chave, :situacao,\n"
        "   :envio, :retorno, :mensagem, :resolve)",
        {{"recurso", a[0]},
         {"identificador", a[1]},
         {"chave", a[2]},
         {"situacao", a[3]},
         {"envio", a[4]},
         {"retorno", a[5]},
         {"mensagem", a[6]},
         {"resolve", a[7]}});
    return {};
}

// A CPF's 11 digits as "999.999.999-99"; anything else comes back as given.
Value formataCpf(CallContext&, Args a) {
    if (a[0].isNull()) return {};
    const std::string text = a[0].toText();
    std::string d;
    for (char ch : text)
        if (ch >= '0' && ch <= '9') d += ch;
    if (d.size() != 11) return text;
    return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
}

// The digits of a text, in order; Null stays Null.
Value soNumero(CallContext&, Args a) {
    if (a[0].isNull()) return {};
    std::string d;
    for (char ch : a[0].toText())
        if (ch >= '0' && ch <= '9') d += ch;
    return d;
}

}  // namespace

void registerServicesPackages() {
    db::Routines::registerProcedure("KORVA_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG", inserirLog, 9, 9);
    db::Routines::registerFunction("KORVA.FORMATA_CPF", formataCpf, 1, 1);
    db::Routines::registerFunction("KORVA.SO_NUMERO", soNumero, 1, 1);
}

}  // namespace korva::hostdb
