/*
 * Works out, from a bank number and a form-of-payment code, what the bank's tab should show, and
 * fills or clears the row's columns to match. AjustaFormaLancamentoBanco passes the input to one
 * routine per bank, which writes sub-tab, panels, enabled controls and column values into an
 * EstadoBanco; no widget is touched here. PreencheFavorecido then reads the favorecido and
 * documento flags of that state, so the state must be computed first. PreenchePagadorItau copies
 * favoured-party columns and therefore belongs after PreencheFavorecido. LimpaCamposBanco works on
 * the row alone, by families of codes, and carries the previous code from call to call through its
 * anterior argument.
 */
#include "modalities/AjusteBanco.h"

#include <QRegularExpression>
#include <initializer_list>

#include "modalities/CodigosModalidade.h"

namespace korva::payables {

using korva::db::Value;

// Exact match with the constant. Any other layout text counts as not CNAB 240, which for bank 237
// means the pagfor() rules.
bool Cnab240(const QString& leiaute) { return leiaute == kLeiauteCnab240; }

namespace {

using L = std::initializer_list<const char*>;

// The panels that tributo() hides before it shows the ones a code needs. A new tax panel has to be
// listed here, or it gets no "hidden" entry when a code does not name it. Panels outside the list,
// such as Compensacao or TipoConta, are left as they were.
const std::vector<QString> kPaineisTributo{
    painel::Periodo,           painel::Parcela,     painel::Receita,   painel::OutrasEntidades,
    painel::InscricaoEstadual, painel::DividaAtiva, painel::Honorario, painel::CodigoPagamento,
    painel::TipoServico,       painel::Referencia,  painel::Fgts};

// A tax line: the panels it names are shown, the other tax panels hidden.
void tributo(EstadoBanco& s, const QString& rotulo, std::initializer_list<QString> mostra) {
    s.subAba = SubAba::Tributo;
    // Hide first, show after: in the reverse order the named panels would end up hidden. For the
    // same reason a caller that adds panels of its own must do so after this call.
    for (const auto& p : kPaineisTributo) s.paineis[p] = false;
    for (const auto& p : mostra) s.paineis[p] = true;
    // A label brings the period panel with it. With an empty label the panel stays hidden unless
    // named, and rotuloExercicio keeps its initial value, as for code "19" in real().
    if (!rotulo.isEmpty()) {
        s.paineis[painel::Periodo] = true;
        s.rotuloExercicio = rotulo;
    }
}

// Both flags are optionals, and a set false is not the same as unset: PreencheFavorecido replaces
// an unset flag by a default that depends on the bank. For bank 237 an unset favorecido counts as
// true, while ambos(s, false, ...) makes it false.
void ambos(EstadoBanco& s, bool fav, bool doc) {
    s.favorecido = fav;
    s.documento = doc;
}

// Entries of the credit purpose groups of Itaú and Bradesco CNAB 240.
void finalidadesCredito(EstadoBanco& s, const QString& c, bool itau) {
    // All nine slots are assigned whatever the code is, so a code found in no list turns every one
    // off. Code "05", for instance, gives true in slots 0, 2, 5 and 8 and false in the rest, for
    // both banks.
    auto em = [&](L l) { return CodigoEm(c, l); };
    s.finalidadeCredito[0] = em({"01", "02", "03", "05", "10", "41"});
    s.finalidadeCredito[1] = em({"01", "02", "03", "10", "41"});
    s.finalidadeCredito[2] = itau ? em({"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"})
                                  : em({"01", "02", "03", "05", "10", "30", "31", "41", "43"});
    s.finalidadeCredito[3] = itau ? em({"16", "17", "18", "19", "21", "22", "25", "27", "28", "29"})
                                  : em({"16", "17", "18", "19", "21", "22", "25", "27"});
    // The last code of this slot depends on the bank: "60" for Itaú, "04" for Bradesco. Neither
    // appears in another slot, so those codes leave this single entry on.
    s.finalidadeCredito[4] = itau ? em({"01", "02", "03", "10", "41", "60"}) : em({"01", "02", "03", "10", "41", "04"});
    s.finalidadeCredito[5] = em({"01", "02", "03", "05", "10", "41"});
    s.finalidadeCredito[6] = em({"01", "02", "03", "10", "41"});
    s.finalidadeCredito[7] = em({"01", "02", "03", "10", "41"});
    s.finalidadeCredito[8] = itau ? em({"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"})
                                  : em({"01", "02", "03", "05", "06", "10", "30", "31", "41", "43"});
}

// The tax panels Itaú and Bradesco CNAB 240 share.
void tributoItau(EstadoBanco& s, const QString& c) {
    const bool ddmm = CodigoEm(c, {"16", "18"});
    // Resets the tax panels, so it must come before the additions below. Code "22" ends with
    // TipoServico, Periodo, Parcela, InscricaoEstadual, DividaAtiva and Honorario shown; code "16"
    // ends with TipoServico, Periodo, OutrasEntidades, CodigoPagamento and Referencia.
    tributo(s, ddmm ? QStringLiteral("Exercício (DDMMAAAA)") : QStringLiteral("Exercício (MMAAAA)"),
            {painel::TipoServico});
    if (c == QLatin1String("22"))
        for (const auto& p : {painel::Parcela, painel::InscricaoEstadual, painel::DividaAtiva, painel::Honorario})
            s.paineis[p] = true;
    if (c == QLatin1String("18")) s.paineis[painel::Receita] = true;
    if (CodigoEm(c, {"16", "17", "18"})) s.paineis[painel::OutrasEntidades] = true;
    if (c == QLatin1String("16")) s.paineis[painel::CodigoPagamento] = s.paineis[painel::Referencia] = true;
}

// Taxes, vehicle taxes and PIX, alike on Itaú and Bradesco CNAB 240 but for
// the PIX purpose entry.
void tributoVeiculoPix(EstadoBanco& s, const QString& c, int finalidadePix) {
    // The fallback of itau() and bradescoCnab() for codes their own lists do not hold. A code
    // missing here as well changes nothing, so the state keeps its initial sub-tab.
    if (CodigoEm(c, {"16", "17", "18", "22"})) {
        tributoItau(s, c);
        // Name without document: on insertion PreencheFavorecido fills the favoured party's name
        // and blanks its person type and CNPJ/CPF.
        ambos(s, true, false);
    } else if (CodigoEm(c, {"25", "27"})) {
        s.subAba = SubAba::Veiculo;
        ambos(s, true, false);
    } else if (CodigoEm(c, {"45", "47"})) {
        s.subAba = SubAba::Pix;
        // The two controls exclude each other: "45" enables the key and disables the QR code, "47"
        // does the opposite. The favorecido and documento flags are not set for these codes, so
        // the defaults of PreencheFavorecido apply.
        s.habilitado[controle::ChavePix] = c == QLatin1String("45");
        s.habilitado[controle::QrCode] = c == QLatin1String("47");
        s.finalidadePix = finalidadePix;
    }
}

// What Itaú and Bradesco CNAB 240 set for every code.
void caudaItauBradesco(EstadoBanco& s, const QString& c, bool itau) {
    // Runs after the branch on the code and does not depend on it, so these entries exist even for
    // a code without a sub-tab. Slot 0 of finalidadeBoleto is left to the caller, because its list
    // differs: Itaú includes "13", Bradesco does not.
    s.habilitado[controle::AgenciaConta] = !CodigoEm(c, {"02", "10"});
    finalidadesCredito(s, c, itau);
    s.finalidadeBoleto[1] = CodigoEm(c, {"13", "30", "31"});
    s.finalidadeBoleto[2] = CodigoEm(c, {"19", "28"});
}

// The chain picks the sub-tab and its panels; the assignments after it run for every code, so
// controls switched off by one code are switched on again by the next.
void brasil(EstadoBanco& s, const EntradaAjuste& e) {
    const QString& c = e.codigo;
    if (CodigoEm(c, {"01", "02", "03", "04", "05", "10"})) {
        s.subAba = SubAba::Credito;
        ambos(s, true, true);
    } else if (CodigoEm(c, {"30", "31"})) {
        s.subAba = SubAba::Boleto;
        ambos(s, true, true);
        s.carregaCamposBoleto = true;
    } else if (c == QLatin1String("11")) {
        s.subAba = SubAba::Boleto;
        // Code "11" has two forms. With e.fgts the tax sheet is wanted as well and the Fgts panel
        // is shown; without it that panel is hidden and FINALIDADE_DOC is filled with "98".
        s.tributoTambem = e.fgts;
        ambos(s, true, false);
        // tributo() is not called for this code, so the tax panels are hidden here by hand. The
        // Fgts entry must be written after the loop, which would otherwise overwrite it.
        for (const auto& p : kPaineisTributo) s.paineis[p] = false;
        s.paineis[painel::Fgts] = e.fgts;
        if (!e.fgts) s.preenche.push_back({QStringLiteral("FINALIDADE_DOC"), Value("98")});
        s.carregaCamposBoleto = true;
    } else if (c == QLatin1String("16")) {
        tributo(s, QStringLiteral("Exercício (DDMMAAAA)"), {painel::OutrasEntidades});
    } else if (c == QLatin1String("17")) {
        tributo(s, QStringLiteral("Exercício (MMAAAA)"), {painel::OutrasEntidades});
    } else if (c == QLatin1String("18")) {
        tributo(s, QStringLiteral("Exercício (MMAAAA)"), {painel::Receita, painel::OutrasEntidades});
    } else if (c == QLatin1String("21")) {
        tributo(s, QStringLiteral("Exercício (MMAAAA) / N° Parcela"), {painel::InscricaoEstadual});
    } else if (CodigoEm(c, {"22", "23", "24"})) {
        tributo(s, QStringLiteral("Exercício (MMAAAA)"),
                {painel::Parcela, painel::OutrasEntidades, painel::InscricaoEstadual, painel::DividaAtiva});
    }
    // Tested on the sub-tab and not on the code, so it has to follow the chain. Code "11" with
    // FGTS has the Boleto sub-tab and keeps its favoured-party panel.
    if (s.subAba == SubAba::Tributo) ambos(s, false, false);
    s.habilitado[controle::Banco] = c != QLatin1String("10");
    s.habilitado[controle::AgenciaConta] = !CodigoEm(c, {"02", "10"});
    s.finalidadeCredito[0] = c != QLatin1String("05");
    s.habilitado[controle::FinalidadeBoleto] = !CodigoEm(c, {"30", "31"});
    s.paineis[painel::FinalidadeCredito] = c != QLatin1String("04");
    s.paineis[painel::CheckFgts] = c == QLatin1String("11");
}

void santander(EstadoBanco& s, const EntradaAjuste& e) {
    const QString& c = e.codigo;
    // The text of the selector wins; the description is the fallback when that text is empty. The
    // result is the legend, and the tail of the legend for taxes and vehicles.
    const QString nome = e.textoCombo.isEmpty() ? e.descricao : e.textoCombo;
    s.legenda = nome;
    // One argument drives both the account-type and the compensation panel, so they are shown or
    // hidden together; of the codes below only "03" shows them.
    auto credito = [&](bool tipoConta, bool servico) {
        s.subAba = SubAba::Credito;
        ambos(s, true, true);
        s.paineis[painel::TipoConta] = s.paineis[painel::Compensacao] = tipoConta;
        s.paineis[painel::TipoServico] = servico;
    };
    if (CodigoEm(c, {"01", "05", "10"})) {
        credito(false, true);
        s.paineis[painel::Fgts] = false;
    } else if (c == QLatin1String("03")) {
        credito(true, true);
        s.paineis[painel::Fgts] = false;
    } else if (CodigoEm(c, {"20", "35"})) {
        credito(false, true);
    } else if (c == QLatin1String("11")) {
        // Here code "11" opens the bills sub-tab, not the slip one as in brasil() and real(), and
        // fills FINALIDADE_DOC without looking at e.fgts.
        s.subAba = SubAba::Contas;
        ambos(s, true, true);
        s.ajustaCodBar = QStringLiteral("B");
        s.preenche.push_back({QStringLiteral("FINALIDADE_DOC"), Value("98")});
        s.carregaCamposBoleto = true;
    } else if (c == QLatin1String("16")) {
        tributo(s, QStringLiteral("Exercício (\"DDMMAAAA\")"), {painel::OutrasEntidades});
        // Only "16" and "17" write this entry, on and off respectively; the other codes put
        // nothing in the map for it.
        s.habilitado[controle::Referencia] = true;
    } else if (c == QLatin1String("17")) {
        tributo(s, QStringLiteral("Exercício (\"MMAAAA\")"), {painel::OutrasEntidades});
        s.habilitado[controle::Referencia] = false;
    } else if (c == QLatin1String("18")) {
        tributo(s, QStringLiteral("Exercício (\"DDMMAAAA\")"), {painel::Receita, painel::OutrasEntidades});
    } else if (CodigoEm(c, {"22", "23", "24"})) {
        tributo(s, QStringLiteral("Exercício (\"MMAAAA\")"),
                {painel::Parcela, painel::InscricaoEstadual, painel::DividaAtiva});
    } else if (CodigoEm(c, {"25", "26", "27"})) {
        s.subAba = SubAba::Veiculo;
        ambos(s, false, false);
    } else if (CodigoEm(c, {"30", "31"})) {
        s.subAba = SubAba::Boleto;
        ambos(s, true, true);
        s.carregaCamposBoleto = true;
    }
    if (s.subAba == SubAba::Tributo) {
        ambos(s, false, false);
        // TipoServico is one of the panels tributo() hides, so it is shown again here, once for
        // all the tax codes. It must stay after the chain.
        s.paineis[painel::TipoServico] = true;
    }
    // Replaces the plain legend set at the top. A form named "X" becomes "Tributos e Impostos SEM
    // código de barras - X" for tax and vehicle codes.
    if (s.subAba == SubAba::Tributo || s.subAba == SubAba::Veiculo)
        s.legenda = QStringLiteral("Tributos e Impostos SEM código de barras - ") + nome;
    // Both conditions must hold. Code "03" with no favoured party (code 0) leaves the bank open;
    // the same code with a favoured party, or code "01" in any case, locks it.
    s.habilitado[controle::Banco] = c != QLatin1String("01") && e.codigoFavorecido == 0;
    s.observacao = CodigoEm(c, {"01", "03", "05", "10", "20"});
}

void itau(EstadoBanco& s, const EntradaAjuste& e) {
    const QString& c = e.codigo;
    if (CodigoEm(c, {"01", "02", "03", "05", "06", "07", "10", "41", "43", "60"})) {
        s.subAba = SubAba::Credito;
        ambos(s, true, true);
    } else if (CodigoEm(c, {"13", "19", "28", "30", "31"})) {
        s.subAba = SubAba::Boleto;
        ambos(s, true, true);
        // Written in the slip branch only: true for "30" and "31", false for "13", "19" and "28".
        // Other codes make no entry for this panel.
        s.paineis[painel::PagadorItau] = CodigoEm(c, {"30", "31"});
        s.carregaCamposBoleto = true;
    } else {
        tributoVeiculoPix(s, c, 2);
    }
    caudaItauBradesco(s, c, true);
    // The same list as slot 1, which caudaItauBradesco() sets, so for Itaú both slots always
    // agree.
    s.finalidadeBoleto[0] = CodigoEm(c, {"13", "30", "31"});
}

void real(EstadoBanco& s, const EntradaAjuste& e) {
    const QString& c = e.codigo;
    if (CodigoEm(c, {"01", "02", "03", "10"})) {
        s.subAba = SubAba::Credito;
        ambos(s, true, true);
        s.paineis[painel::Periodo] = s.paineis[painel::Fgts] = false;
    } else if (CodigoEm(c, {"20", "41", "43"})) {
        s.subAba = SubAba::Credito;
        ambos(s, true, true);
    } else if (c == QLatin1String("11")) {
        s.subAba = SubAba::Boleto;
        s.tributoTambem = e.fgts;
        ambos(s, true, false);
        // As in brasil(), code "11" does not pass through tributo(), so the tax panels are hidden
        // here before Fgts gets its own value.
        for (const auto& p : kPaineisTributo) s.paineis[p] = false;
        s.paineis[painel::Fgts] = e.fgts;
        if (!e.fgts) s.preenche.push_back({QStringLiteral("FINALIDADE_DOC"), Value("98")});
        s.carregaCamposBoleto = true;
    } else if (c == QLatin1String("16")) {
        tributo(s, QStringLiteral("Exercício (\"DDMMAAAA\")"), {painel::OutrasEntidades, painel::TipoServico});
        s.habilitado[controle::Referencia] = true;
    } else if (c == QLatin1String("17")) {
        tributo(s, QStringLiteral("Exercício (\"MMAAAA\")"), {painel::OutrasEntidades, painel::TipoServico});
        s.habilitado[controle::Referencia] = false;
    } else if (c == QLatin1String("18")) {
        tributo(s, QStringLiteral("Exercício (\"DDMMAAAA\")"),
                {painel::Receita, painel::OutrasEntidades, painel::TipoServico});
    } else if (c == QLatin1String("19")) {
        // No label is given, so only TipoServico is shown and the period panel stays hidden.
        tributo(s, {}, {painel::TipoServico});
    } else if (CodigoEm(c, {"22", "23", "24"})) {
        tributo(s, QStringLiteral("Exercício (\"MMAAAA\")"),
                {painel::Parcela, painel::InscricaoEstadual, painel::DividaAtiva, painel::TipoServico});
    } else if (CodigoEm(c, {"25", "26", "27"})) {
        s.subAba = SubAba::Veiculo;
        ambos(s, false, false);
    } else if (CodigoEm(c, {"30", "31"})) {
        s.subAba = SubAba::Boleto;
        ambos(s, true, true);
        s.carregaCamposBoleto = true;
    }
    if (s.subAba == SubAba::Tributo) ambos(s, false, false);
    // Set for every code, also those of other sub-tabs; "27" alone hides the panel.
    s.paineis[painel::ParcelaVeiculo] = c != QLatin1String("27");
    s.habilitado[controle::Banco] = c != QLatin1String("01");
    // Codes "02" and "10" switch off the Conta control by itself, whereas brasil() and the Itaú
    // and Bradesco tail use the AgenciaConta key for the same codes.
    s.habilitado[controle::Conta] = !CodigoEm(c, {"02", "10"});
    s.habilitado[controle::FinalidadeBoleto] = !CodigoEm(c, {"30", "31"});
    s.paineis[painel::CheckFgts] = c == QLatin1String("11");
}

void unibanco(EstadoBanco& s, const EntradaAjuste& e) {
    const QString& c = e.codigo;
    if (CodigoEm(c, {"01", "02", "03", "04"})) {
        s.subAba = SubAba::Credito;
        ambos(s, true, true);
    } else if (CodigoEm(c, {"30", "31"})) {
        s.subAba = SubAba::Boleto;
        ambos(s, true, true);
        s.carregaCamposBoleto = true;
    } else if (CodigoEm(c, {"05", "06", "07"})) {
        // In this bank's numbering "05", "06" and "07" are taxes, though "05" means a credit in
        // several routines above. The label puts the year first: AAAAMM for "07", AAAAMMDD for
        // "05" and "06".
        tributo(
            s, c == QLatin1String("07") ? QStringLiteral("Exercício (AAAAMM)") : QStringLiteral("Exercício (AAAAMMDD)"),
            {painel::OutrasEntidades, painel::TipoServico});
        ambos(s, true, false);
        s.habilitado[controle::Referencia] = c != QLatin1String("05");
        if (c == QLatin1String("07")) s.paineis[QStringLiteral("tipodoc")] = true;
    }
    // Must follow tributo(), which hides Receita. For "05" the panel is hidden there and shown
    // again here; for the other codes the result is hidden.
    s.paineis[painel::Receita] = c == QLatin1String("05");
    s.paineis[QStringLiteral("gps")] = c == QLatin1String("07");
    s.habilitado[QStringLiteral("compensacao2")] = c == QLatin1String("01");
    for (int i = 0; i < 4; ++i) s.finalidadeCredito[i] = CodigoEm(c, {"01", "02"});
    // An empty code also turns on slots 4 and 5, so they are available before a form is chosen.
    // Code "03" gets none of the six slots.
    s.finalidadeCredito[4] = s.finalidadeCredito[5] = c == QLatin1String("04") || c.isEmpty();
}

void citibank(EstadoBanco& s, const EntradaAjuste& e) {
    const QString& c = e.codigo;
    if (CodigoEm(c, {"071", "072", "073", "083"})) s.subAba = SubAba::Credito;
    if (c == QLatin1String("081")) {
        s.subAba = SubAba::Boleto;
        s.carregaCamposBoleto = true;
    }
    // The codes of this bank have three digits. One that matched neither test above has no sub-tab
    // and leaves both flags unset.
    if (s.subAba != SubAba::Nenhuma) ambos(s, true, true);
    s.paineis[painel::Filial] = c == QLatin1String("073");
}

// Does not touch the favorecido and documento flags in any branch. PreencheFavorecido then uses
// its defaults for bank 237: the favoured party's name is kept and its document is blanked.
void pagfor(EstadoBanco& s, const EntradaAjuste& e) {
    const QString& c = e.codigo;
    // Value edit, balance-check time, document type and the DOC/TED groups.
    auto doc = [&](bool valor, bool hora) {
        s.subAba = SubAba::Doc;
        s.habilitado[controle::Titularidade] = true;
        s.editavel[controle::Valor] = valor;
        s.paineis[painel::HoraSaldo] = hora;
    };
    if (c == QLatin1String("01")) {
        s.subAba = SubAba::Credito;
        s.legenda = QStringLiteral("Crédito em Conta Corrente");
        s.paineis[painel::TipoDocumento] = true;
        s.paineis[painel::HoraSaldo] = false;
        s.editavel[controle::Valor] = true;
        // Filled on insertion only, so opening an existing row does not replace the type it
        // already has.
        if (e.insercao) s.preenche.push_back({QStringLiteral("TIPO_DOCUMENTO"), Value("05")});
    } else if (c == QLatin1String("02")) {
        s.subAba = SubAba::ChequeOp;
        s.editavel[controle::Valor] = false;
    } else if (c == QLatin1String("03")) {
        doc(true, false);
        s.legenda = QStringLiteral("DOC - Documento de Ordem de Crédito");
    } else if (c == QLatin1String("05")) {
        s.subAba = SubAba::Credito;
        s.legenda = QStringLiteral("Crédito em Conta Corrente Real Time");
        s.paineis[painel::TipoDocumento] = false;
        s.paineis[painel::HoraSaldo] = true;
        s.editavel[controle::Valor] = true;
    } else if (c == QLatin1String("07")) {
        // The one code of the three that use doc() whose value cannot be edited: "03" gives an
        // editable value without the balance time, "07" a locked value with it, "08" an editable
        // value with it.
        doc(false, true);
        s.legenda = QStringLiteral("TED CIP");
        if (e.insercao) s.preenche.push_back({QStringLiteral("CAMPO_LIVRE"), Value("C")});
    } else if (c == QLatin1String("08")) {
        doc(true, true);
        s.legenda = QStringLiteral("TED STR");
    } else if (c == QLatin1String("31")) {
        s.subAba = SubAba::Terceiro;
        s.semAtivar = true;
        s.editavel[controle::Valor] = false;
    } else if (c == QLatin1String("30")) {
        s.subAba = SubAba::DDA;
        s.legenda = QStringLiteral("Rastreamento de Titulos (DDA)");
        // Shown only when the supplier's bank is known and is another one: 0 and 237 give false,
        // 341 gives true.
        s.paineis[painel::DetalheBoleto] = e.bancoFornecedor > 0 && e.bancoFornecedor != 237;
    }
}

void bradescoCnab(EstadoBanco& s, const EntradaAjuste& e) {
    const QString& c = e.codigo;
    if (CodigoEm(c, {"01", "02", "03", "04", "05", "10", "41", "43"})) {
        s.subAba = SubAba::Credito;
        ambos(s, true, true);
    } else if (CodigoEm(c, {"19", "30", "31"})) {
        s.subAba = SubAba::Boleto;
        ambos(s, true, true);
        s.carregaCamposBoleto = true;
    } else if (c == QLatin1String("11")) {
        s.subAba = SubAba::Contas;
        ambos(s, true, true);
        s.ajustaCodBar = QStringLiteral("B");
    } else {
        // Taxes, vehicles and PIX follow the Itaú rules, but PIX starts on purpose entry 0 where
        // Itaú uses 2.
        tributoVeiculoPix(s, c, 0);
    }
    caudaItauBradesco(s, c, false);
    s.finalidadeBoleto[0] = CodigoEm(c, {"30", "31"});
}

// The view-driven banks: lists tested by containment, as their routines do.
void porVisao(EstadoBanco& s, const EntradaAjuste& e) {
    const QString& c = e.codigo;
    auto contem = [&](const char* lista) { return ContemCodigo(QLatin1String(lista), c); };
    // The pages start hidden and only a recognised code brings them back, through the lambdas
    // below or the PIX branch. A code no list holds leaves the tab without its pages.
    s.paginasOcultas = true;
    s.favorecido = true;
    if (e.banco == 756) {
        // Bank 756 works with the documento flag instead: favorecido is left unset, which
        // PreencheFavorecido reads as false for this bank.
        s.favorecido.reset();
        s.documento = true;
    }
    // These blanks go first in the list and the code's own value is added behind them. On
    // insertion with "03" the list holds CODIGO_COMPENSACAO twice, null and then "700", so it has
    // to be applied in order for "700" to remain.
    if (e.banco == 41 && e.insercao) {
        s.preenche.push_back({QStringLiteral("CODIGO_COMPENSACAO"), Value()});
        s.preenche.push_back({QStringLiteral("TIPO_CHAVE"), Value()});
    }
    auto credito = [&] {
        s.paginasOcultas = false;
        s.subAba = SubAba::Credito;
        s.habilitado[controle::Banco] = s.habilitado[controle::AgenciaConta] = true;
    };
    auto boleto = [&] {
        s.paginasOcultas = false;
        s.subAba = SubAba::Boleto;
        s.carregaCamposBoleto = true;
    };
    auto contas = [&] {
        s.paginasOcultas = false;
        s.subAba = SubAba::Contas;
        // "L" when the item of the tax layout is 1, "B" for any other value; the other banks that
        // set this field use "B" outright.
        s.ajustaCodBar = e.itemLayoutTributo == 1 ? QStringLiteral("L") : QStringLiteral("B");
    };
    auto tributos = [&] {
        s.paginasOcultas = false;
        s.subAba = SubAba::Tributo;
        const bool dezesseis = c == QLatin1String("16");
        s.paineis[painel::Referencia] = s.paineis[painel::CodigoPagamento] = dezesseis;
        // Switches off the flag this bank uses: documento for 756, favorecido for the others. The
        // opposite flag keeps the value set at the top.
        if (e.banco == 756)
            s.documento = false;
        else
            s.favorecido = false;
        const bool ddmm = contem("16, 18");
        s.rotuloExercicio = ddmm ? QStringLiteral("Exercício (DDMMAAAA)") : QStringLiteral("Exercício (MMAAAA)");
        // The length follows the label: 8 characters for DDMMAAAA, 6 for MMAAAA. Change both
        // together.
        s.tamanhoExercicio = ddmm ? 8 : 6;
    };
    auto compensacao = [&](const char* fixos) {
        // Codes in the list have a fixed compensation code, so the control is disabled and the
        // value is filled: "700" for "03", "018" for the others. The caller deals with codes
        // outside the list.
        const bool fixo = contem(fixos);
        s.habilitado[controle::Compensacao] = !fixo;
        if (fixo)
            s.preenche.push_back(
                {QStringLiteral("CODIGO_COMPENSACAO"), Value(c == QLatin1String("03") ? "700" : "018")});
    };
    switch (e.banco) {
        case 41:
            if (contem("01, 03, 05, 10, 41, 43, 45")) {
                credito();
                // Of the codes in this branch only "01" and "10" leave the compensation open to
                // the user. They also get no value below, so on insertion the null from the top
                // stands.
                s.habilitado[controle::Compensacao] = !contem("03, 05, 41, 43, 45");
                s.habilitado[controle::Pix] = s.habilitado[controle::ChavePix] = false;
                if (contem("01, 03, 05, 41, 43")) {
                    if (contem("03, 05"))
                        s.preenche.push_back({QStringLiteral("CODIGO_COMPENSACAO"), Value("700")});
                    else if (contem("41, 43"))
                        s.preenche.push_back({QStringLiteral("CODIGO_COMPENSACAO"), Value("018")});
                } else if (contem("45")) {
                    // Overrides the two false values set for the whole branch a few lines up, so
                    // it has to come after them.
                    s.habilitado[controle::Pix] = s.habilitado[controle::ChavePix] = true;
                    s.preenche.push_back({QStringLiteral("CODIGO_COMPENSACAO"), Value("009")});
                }
            } else if (contem("20, 30, 31")) {
                boleto();
            } else if (c == QLatin1String("11")) {
                contas();
            } else if (contem("16, 17, 18")) {
                tributos();
            }
            break;
        case 422:
            if (contem("CC, DOC, TED, CHQ")) {
                credito();
                const bool cheque = c == QLatin1String("CHQ");
                s.paineis[painel::Compensacao] = !cheque;
                s.legenda =
                    cheque ? QStringLiteral("Cheque Administrativo") : QStringLiteral("DOC / TED / Crédito em Conta");
                if (!cheque) {
                    s.habilitado[controle::Compensacao] = false;
                    // "DOC" gives "01", "TED" gives "02" and a plain account credit "03". The
                    // cheque is excluded: its compensation panel is hidden and nothing is filled.
                    s.preenche.push_back(
                        {QStringLiteral("CODIGO_COMPENSACAO"), Value(c == QLatin1String("DOC")   ? "01"
                                                                     : c == QLatin1String("TED") ? "02"
                                                                                                 : "03")});
                }
                s.preenche.push_back({QStringLiteral("TIPO_DOCUMENTO"), Value("OUT")});
                s.preenche.push_back({QStringLiteral("INDICATIVO_FORMA_PAGAMENTO"), Value("01")});
            } else if (contem("CAB, COB")) {
                boleto();
                s.legenda = QStringLiteral("Liquidação de cobrança");
                // A slip keeps the kind and occurrence chosen; none chosen: "Outros", "Inclusão".
                if (e.tipoDocumento.trimmed().isEmpty())
                    s.preenche.push_back({QStringLiteral("TIPO_DOCUMENTO"), Value("OUT")});
                if (e.ocorrencia.trimmed().isEmpty())
                    s.preenche.push_back({QStringLiteral("INDICATIVO_FORMA_PAGAMENTO"), Value("01")});
            }
            break;
        case 637:
            if (contem("01, 03, 04, 05, 41, 43, 44, 50, 70")) {
                credito();
                compensacao("03, 41, 43, 44");
                // A code without a fixed compensation gets a null, so that "700" or "018" from an
                // earlier choice does not stay in the row.
                if (!contem("03, 41, 43, 44")) s.preenche.push_back({QStringLiteral("CODIGO_COMPENSACAO"), Value()});
            } else if (contem("30, 31")) {
                boleto();
            } else if (c == QLatin1String("11")) {
                contas();
            } else if (contem("16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27")) {
                tributos();
            } else if (contem("45, 47")) {
                // PIX has no lambda of its own, so the pages must be brought back here by hand.
                s.paginasOcultas = false;
                s.subAba = SubAba::Pix;
                s.habilitado[controle::ChavePix] = c == QLatin1String("45");
                s.habilitado[controle::QrCode] = c == QLatin1String("47");
                s.finalidadePix = 0;
            }
            break;
        case 756:
            if (contem("01, 03, 05, 41, 43")) {
                credito();
                compensacao("03, 41, 43");
                if (!contem("03, 41, 43")) s.preenche.push_back({QStringLiteral("CODIGO_COMPENSACAO"), Value()});
            } else if (contem("30, 31")) {
                boleto();
            } else if (c == QLatin1String("11")) {
                contas();
            } else if (contem("16, 17, 18")) {
                tributos();
            }
            break;
        default:
            break;
    }
}

}  // namespace

// The result depends on the input alone, so it can be computed again whenever code, layout or row
// changes. Banks not in the switch get the initial EstadoBanco.
EstadoBanco AjustaFormaLancamentoBanco(const EntradaAjuste& e) {
    EstadoBanco s;
    switch (e.banco) {
        case 1:
            brasil(s, e);
            break;
        case 33:
            santander(s, e);
            break;
        case 341:
            itau(s, e);
            break;
        case 356:
            real(s, e);
            break;
        case 409:
            unibanco(s, e);
            break;
        case 745:
            citibank(s, e);
            break;
        case 237:
            // Bank 237 has two sets of codes under one number, and the layout decides which
            // applies: "03" is a credit in CNAB 240 but opens the Doc sub-tab in PagFor.
            Cnab240(e.leiaute) ? bradescoCnab(s, e) : pagfor(s, e);
            break;
        case 41:
        case 422:
        case 637:
        case 756:
            porVisao(s, e);
            break;
        default:
            break;  // 399 sets its sheets itself; other banks have no tab
    }
    return s;
}

// Looks the code up in a fixed table. No match returns nullopt, which lets the caller tell an
// unknown code from a valid state.
std::optional<EstadoHSBC> AjusteHSBC(const QString& c) {
    struct Linha {
        const char* codigo;
        SubAba aba;
        const char* legenda;
        int agencia, conta;  // 1 editable, 0 read-only, -1 unchanged
    };
    static const Linha linhas[] = {
        {"01", SubAba::Credito, "Crédito em Conta Corrente", 1, 1},
        {"02", SubAba::Credito, "Crédito Administrativo", 1, 0},
        {"03", SubAba::Credito, "DOC - Documento de Ordem de Crédito", 1, 1},
        {"05", SubAba::Credito, "Crédito em Conta Poupança", 0, 1},
        {"07", SubAba::Credito, "Emissão de Cheque Salário", 0, 0},
        {"34", SubAba::Credito, "Arrecadação de Tributos Federeais", 0, 0},
        {"30", SubAba::Boleto, "Liquidação de Títulos em Carteira de Cobrança no HSBC", -1, -1},
        {"31", SubAba::Boleto, "Liquidação de Títulos em Carteira em outros Bancos", -1, -1},
    };
    for (const auto& l : linhas) {
        if (c != QLatin1String(l.codigo)) continue;
        EstadoHSBC e;
        e.subAba = l.aba;
        e.legenda = QString::fromUtf8(l.legenda);
        // A -1 in the table leaves the optional unset, meaning no change. Code "05" makes the
        // agency read-only and the account editable, while "30" and "31" touch neither.
        if (l.agencia >= 0) e.agencia = l.agencia == 1;
        if (l.conta >= 0) e.conta = l.conta == 1;
        e.finalidadeEditavel = c != QLatin1String("34");
        e.inss = c == QLatin1String("34");
        // Exact list: the cheque ("07"), the tax code "34" and both slip codes leave the value
        // read-only.
        e.valorEditavel = CodigoEm(c, {"01", "02", "03", "05"});
        return e;
    }
    return std::nullopt;
}

// Works in three steps whose order matters: empty columns take the supplier's data, a favoured
// party overwrites them, and whatever the tab has no panel for is blanked last. A favoured party's
// name or document is therefore removed too when its flag is off. Existing rows are not touched.
void PreencheFavorecido(LinhaModalidade& l, const EstadoBanco& s, int banco, bool insercao, const TituloFavorecido& t) {
    if (!insercao) return;
    // An unset flag counts as true for banks 399 and 237 and as false for the rest; a flag that
    // was set wins over the bank.
    const bool temPainel = s.favorecido.value_or(banco == 399 || banco == 237);
    // For bank 756 an unset flag counts as true, but an explicit false still gives false, as for
    // its tax codes. For the other banks unset means false.
    const bool temDocumento = s.documento.value_or(false) || (banco == 756 && s.documento.value_or(true));
    if (l.vazio(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")) && temPainel)
        l.define(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"), Value(t.razaoFornecedor));
    if (l.vazio(QStringLiteral("CNPJ_CPF_FAVORECIDO")) && temDocumento) {
        l.define(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), Value(t.tipoPessoaFornecedor));
        l.define(QStringLiteral("CNPJ_CPF_FAVORECIDO"), Value(t.cgcFornecedor));
    }
    if (t.codigoFavorecido != 0) {
        // The favoured party's own document decides its person type.
        const QString digitos = QString(t.cgcFavorecido).remove(QRegularExpression(QStringLiteral("\\D")));
        // Punctuation is stripped for the count only: 14 digits make "J", any other length, an
        // empty document included, makes "F". The column below receives the text as it came.
        l.define(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), Value(digitos.size() == 14 ? "J" : "F"));
        l.define(QStringLiteral("CNPJ_CPF_FAVORECIDO"), Value(t.cgcFavorecido));
        l.define(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), t.bancoFavorecido);
        l.define(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"), t.agenciaFavorecido);
        l.define(QStringLiteral("CONTA_CORRENTE_FORNECEDOR"), t.contaFavorecido);
        l.define(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), t.digitoAgencia);
        l.define(QStringLiteral("DIGITO_CONTA_FORNECEDOR"), t.digitoConta);
        l.define(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"), Value(t.razaoFavorecido));
    }
    // Example: Itaú code "16" has favorecido true and documento false, so the name filled above
    // stays, while the person type and CNPJ/CPF are blanked together.
    if (!l.vazio(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")) && !temPainel)
        l.define(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"), Value());
    if (!l.vazio(QStringLiteral("CNPJ_CPF_FAVORECIDO")) && !temDocumento) {
        l.define(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), Value());
        l.define(QStringLiteral("CNPJ_CPF_FAVORECIDO"), Value());
    }
}

// There is no insertion test: each group is filled only while its key column is empty, which
// protects what the row already holds. The drawer's data is copied from the favoured party, so
// those columns must be final by then.
void PreenchePagadorItau(LinhaModalidade& l, const std::optional<EmpresaLocal>& empresa) {
    if (l.vazio(QStringLiteral("RAZAO_SOCIAL_SACADOR")))
        l.define(QStringLiteral("RAZAO_SOCIAL_SACADOR"), l.valor(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")));
    // The name alone decides for the whole payer group; if it is present, person type and CNPJ/CPF
    // stay as they are. Without a company nothing is filled.
    if (empresa && l.vazio(QStringLiteral("RAZAO_SOCIAL_PAGADOR"))) {
        l.define(QStringLiteral("RAZAO_SOCIAL_PAGADOR"), Value(empresa->razaoSocial));
        l.define(QStringLiteral("TIPO_PESSOA_PAGADOR"), Value(empresa->tipoPessoa));
        l.define(QStringLiteral("CNPJ_CPF_PAGADOR"), Value(empresa->cgc));
    }
    if (l.vazio(QStringLiteral("CNPJ_CPF_SACADOR"))) {
        l.define(QStringLiteral("TIPO_PESSOA_SACADOR"), l.valor(QStringLiteral("TIPO_PESSOA_FAVORECIDO")));
        l.define(QStringLiteral("CNPJ_CPF_SACADOR"), l.valor(QStringLiteral("CNPJ_CPF_FAVORECIDO")));
    }
}

// Sorts the code into credit, slip, tax or PIX by the bank's own lists, then blanks the columns
// the other families use and sets defaults. Steps for the window, such as edits to clear, are
// returned in LimpezaBanco. An existing row is left alone and gets the initial result.
LimpezaBanco LimpaCamposBanco(int banco, LinhaModalidade& l, bool insercao, QString& anterior, int itemTipoChave) {
    LimpezaBanco r;
    if (!insercao) return r;
    const QString c = l.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    auto contem = [&](const char* lista) { return ContemCodigo(QLatin1String(lista), c); };
    auto limpa = [&](L cols) {
        for (const char* col : cols) l.define(QLatin1String(col), Value());
    };
    // With soVazio a value already in the row is kept; without it the default overwrites.
    auto padrao = [&](const char* col, const char* v, bool soVazio) {
        if (!soVazio || l.vazio(QLatin1String(col))) l.define(QLatin1String(col), Value(v));
    };
    const L slip{"CODIGO_BARRA_BOLETO", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO", "LINHA_DIGITAVEL_BOLETO"};
    const L fgts{"ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL"};
    const L tax{"CODIGO_RECEITA_TRIBUTO", "NUMERO_REFERENCIA_TRIBUTO", "TIPO_CONTRIBUINTE",
                "ID_CONTRIBUINTE",        "NOME_CONTRIBUINTE",         "EXERCICIO",
                "VALOR_OUTRAS_ENTIDADES"};
    const L inss{"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS", "DESCRICAO_PARAMETRO_PAG_INSS"};
    const L transfer{"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "INDICATIVO_FORMA_PAGAMENTO"};
    const L conta{"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",
                  "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                  "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};

    l.define(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), Value("F"));
    // Survives for tax codes only among the three main families: credit and slip codes blank it
    // again through the tax list below.
    l.define(QStringLiteral("TIPO_CONTRIBUINTE"), Value("2"));
    // A bank number of 0 is stored as null, so that it reads as empty.
    if (l.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) == 0) limpa({"CODIGO_BANCO_FORNECEDOR"});
    if (banco == 422) {
        l.define(QStringLiteral("INDICATIVO_FORMA_PAGAMENTO"), Value("01"));
        l.define(QStringLiteral("TIPO_DOCUMENTO"), Value("OUT"));
    }

    const char* credito = banco == 41    ? "01, 03, 10, 41, 43, 45"
                          : banco == 422 ? "CC, DOC, TED, CHQ"
                          : banco == 637 ? "01, 03, 04, 05, 41, 43, 44, 50, 70"
                                         : "01, 03, 05, 41, 43";
    const char* boleto = banco == 422 ? "CAB, COB" : banco == 41 ? "20, 30, 31" : "30, 31";
    // Bank 422 has no tax family. The null pointer has to be tested before the list is used, as
    // the tax branch below does.
    const char* tributo = banco == 637   ? "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27"
                          : banco == 422 ? nullptr
                                         : "16, 17, 18";

    if (contem(credito)) {
        r.compensacaoHabilitada = true;
        limpa(slip);
        limpa(fgts);
        limpa(tax);
        limpa(inss);
        limpa({"VALOR_DOCUMENTO"});
        r.limpaEdicoes = {QStringLiteral("codbar"), QStringLiteral("grade")};
        if (banco == 422) {
            limpa({"FINALIDADE_DOC"});
        } else {
            // Blanked here so that the "fill if empty" default further down always applies: after
            // a credit code the column holds "01".
            limpa({"INDICATIVO_FORMA_PAGAMENTO"});
            const char* anteriores = banco == 41    ? "01, 10, 03, 41, 43, 45"
                                     : banco == 637 ? "01, 03, 05, 41, 43, 44"
                                                    : "01, 03, 05, 41, 43";
            // Compares with the previous code, so it must run before anterior is updated. Going
            // from "30" to "01" clears the bar-code type; going from "01" to "03" does not, nor
            // does a first choice with no previous code.
            if (!anterior.isEmpty() && !ContemCodigo(QLatin1String(anteriores), anterior)) {
                limpa({"ID_TIPO_CODBAR"});
                r.limpaEdicoes.push_back(QStringLiteral("rotulos"));
            }
            // Bank 41 keeps purposes and service type already in the row; the other banks return
            // to the defaults on each change of code.
            const bool soVazio = banco == 41;
            padrao("FINALIDADE_TED", "5", soVazio);
            padrao("FINALIDADE_DOC", "20", soVazio);
            padrao("COMP_TIPO_SERVICO", "01", soVazio);
            padrao("INDICATIVO_FORMA_PAGAMENTO", "01", true);
            const char* fixos = banco == 41 ? "03, 41, 43, 10" : banco == 637 ? "03, 41, 43, 44" : "03, 41, 43";
            if (contem(fixos)) {
                r.compensacaoHabilitada = false;
                l.define(QStringLiteral("CODIGO_COMPENSACAO"), Value(c == QLatin1String("03") ? "700" : "018"));
            } else {
                limpa({"CODIGO_COMPENSACAO"});
            }
        }
        anterior = c;
        if (banco == 41 && contem("45")) {
            // Must come after the compensation step above: "45" is not in the fixed list, so that
            // step has just blanked the column.
            l.define(QStringLiteral("CODIGO_COMPENSACAO"), Value("009"));
            // Paid by bank data ("05"), the supplier's account stays.
            if (itemTipoChave < 4) {
                // Any index below 4, negative ones included, drops the account and the PIX key.
                // The QR code and slip dates are cleared in either case.
                limpa(conta);
                limpa({"TIPO_CHAVE", "CHAVE_PIX"});
            }
            limpa({"PIX_QRCODE", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO", "LINHA_DIGITAVEL_BOLETO"});
            r.chavePix = true;
        }
    } else if (contem(boleto)) {
        if (banco == 422) {
            // The transfer list is not used for bank 422 because it includes
            // INDICATIVO_FORMA_PAGAMENTO, which would wipe the "01" set near the top.
            limpa({"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "FINALIDADE_DOC", "ID_TIPO_CODBAR"});
            r.limpaEdicoes = {QStringLiteral("rotulos")};
        } else {
            limpa(transfer);
            l.define(QStringLiteral("FINALIDADE_DOC"), Value("3"));
        }
        limpa(fgts);
        limpa(tax);
        limpa(inss);
        limpa(slip);
        anterior = c;
    } else if (tributo && contem(tributo)) {
        limpa(transfer);
        limpa(slip);
        limpa({"ID_TIPO_CODBAR", "VALOR_DOCUMENTO"});
        r.limpaEdicoes = {QStringLiteral("codbar"), QStringLiteral("rotulos"), QStringLiteral("grade")};
        // The reference number and the INSS parameters belong to code "16" and stay for it alone.
        // The tax list itself is not cleared in this branch, since its columns are the ones being
        // entered.
        if (c != QLatin1String("16")) {
            limpa({"NUMERO_REFERENCIA_TRIBUTO"});
            limpa(inss);
        }
        l.define(QStringLiteral("FINALIDADE_DOC"), Value("3"));
        anterior = c;
    } else if (banco == 637 && contem("45, 47")) {
        // Both PIX codes start from nothing: account, key, QR code and slip dates are all blanked,
        // whichever of the two was chosen.
        limpa(conta);
        limpa({"TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO",
               "LINHA_DIGITAVEL_BOLETO"});
    }
    return r;
}

// Tells whether a PIX row must hold no supplier account. For "47" this is so only outside
// insertion; for "45" it holds in both cases, except at bank 41 with key type "05", which pays by
// bank data. Other codes give false.
bool SemContaPix(const LinhaModalidade& l, int banco, bool insercao) {
    const QString c = l.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
    if (c == QLatin1String("47")) return !insercao;
    return c == QLatin1String("45") && !(banco == 41 && l.texto(QStringLiteral("TIPO_CHAVE")) == QLatin1String("05"));
}

void LimpaContaPix(LinhaModalidade& l, int banco, bool insercao) {
    if (!SemContaPix(l, banco, insercao)) return;
    // Only "45" and "47" get past the test above, so not being "45" means "47". The transfer loses
    // the QR code, the QR payment loses key type and key, and both lose the account columns.
    const bool transferencia = l.texto(QStringLiteral("MODALIDADE_PAGAMENTO")) == QLatin1String("45");
    QStringList colunas{"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",
                        "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                        "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
    if (transferencia)
        colunas << QStringLiteral("PIX_QRCODE");
    else
        colunas << QStringLiteral("TIPO_CHAVE") << QStringLiteral("CHAVE_PIX");
    for (const QString& col : colunas) l.define(col, Value());
}

}  // namespace korva::payables
