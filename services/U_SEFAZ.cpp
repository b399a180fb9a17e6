/*
 * Looks up a taxpayer's registration by CNPJ and state, and optionally lets the user choose
 * between the registered address and the one found for its postal code. requisicao gets the reply
 * from the cache table or over HTTP and parses it, and ConsultaCNPJ turns its status into a result
 * code and fills XMLCadastro. In the window, cxButton1Click runs that search and then the
 * postal-code check, and b_confirmarClick writes the chosen address back into XMLCadastro.
 * RecusaCadastroPecuarista uses the same search without showing the window. XMLCadastro, Documento
 * and Resultado carry the state between these steps.
 */
#include "services/U_SEFAZ.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include "db/Connection.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "services/ClienteHttp.h"
#include "services/Configuracao.h"
#include "services/U_CEP.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::services {

namespace {

// Answers that say the registry could not answer now (service stopped or
// paused, too many queries, unexpected error): never served from the cache.
bool respostaTransitoria(const QString& cStat) {
    // Compared as exact text. An empty cStat is not in the list, so callers test for that
    // separately.
    static const QStringList transitorias{"108", "109", "656", "678", "999"};
    return transitorias.contains(cStat);
}

// Turns XML entities into characters, numeric references first: both "&#231;" and "&#xE7;" give
// code 231, "ç". A reference that does not parse, such as "&#1A;" read as decimal, is kept as it
// stands.
QString decodifica(QString t) {
    static const QRegularExpression numerica(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QString saida;
    qsizetype ultimo = 0;
    for (auto it = numerica.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        bool ok = false;
        const uint codigo = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        saida += t.mid(ultimo, m.capturedStart() - ultimo);
        saida += ok ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&codigo), 1) : m.captured();
        ultimo = m.capturedEnd();
    }
    saida += t.mid(ultimo);
    saida.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    // Replaced last, so that "&amp;lt;" ends as the text "&lt;". Done earlier, it would produce a
    // new entity for the replacements above to turn into "<".
    return saida.replace("&amp;", "&");
}

// The manager's read limit: the registry answers within it or not at all.
constexpr long kLeituraMs = 12000;

// Keeps only the digits 0 to 9: "79.002-000" gives "79002000".
QString somenteNumeros(QString t) { return t.remove(QRegularExpression(QStringLiteral("[^0-9]"))); }

// An empty code stays empty, because cxButton1Click takes an empty CEP to mean there is nothing to
// check.
QString comHifen(const QString& cep) { return cep.isEmpty() ? cep : ComHifenCep(cep); }

// The address fields of one infCad block (the postal code as it stands).
void leEndereco(TXMLCadastro& c, const QString& bloco) {
    const QString complemento = decodifica(TF_SEFAZ::GetValueTag("xCpl", bloco));
    c.Endereco = decodifica(TF_SEFAZ::GetValueTag("xLgr", bloco));
    // The complement is joined to the street: "RUA A" with "SALA 2" gives "RUA A, SALA 2".
    if (!complemento.isEmpty()) c.Endereco += ", " + complemento;
    c.Numero = TF_SEFAZ::GetValueTag("nro", bloco);
    c.Bairro = decodifica(TF_SEFAZ::GetValueTag("xBairro", bloco));
    if (bloco.contains("<xMun>")) c.Cidade = decodifica(TF_SEFAZ::GetValueTag("xMun", bloco));
    // A missing name or a lone "-" counts as no city, and the name is then looked up by its IBGE
    // code. The query also binds c.UF, so leIdentificacao must have filled it from the same block
    // before this runs.
    if ((c.Cidade.isEmpty() || c.Cidade == "-") && bloco.contains("<cMun>")) {
        // The state comes from the reply: bound, never written into the SQL.
        const db::Value v = frame::ConexaoDataBase().queryValue(
            "select descricao from korva_fin.cidade where codigo_municipio_ibge = :cmun and uf = :uf",
            {{"cmun", TF_SEFAZ::GetValueTag("cMun", bloco)}, {"uf", c.UF}});
        c.Cidade = v.toQString();
    }
}

// The values come from one infCad block, so a tag of the same name elsewhere in the reply is not
// picked up. A tag that is absent gives an empty field, because GetValueTag returns an empty
// string.
void leIdentificacao(TXMLCadastro& c, const QString& bloco) {
    c.SituacaoCadastro = TF_SEFAZ::GetValueTag("cSit", bloco);
    c.Nome = decodifica(TF_SEFAZ::GetValueTag("xNome", bloco));
    c.Fantasia = decodifica(TF_SEFAZ::GetValueTag("xFant", bloco));
    c.CNPJ = TF_SEFAZ::GetValueTag("CNPJ", bloco);
    c.IE = TF_SEFAZ::GetValueTag("IE", bloco);
    c.UF = TF_SEFAZ::GetValueTag("UF", bloco);
    c.RegimeApuracao = TF_SEFAZ::GetValueTag("xRegApur", bloco);
    c.CNAE = TF_SEFAZ::GetValueTag("CNAE", bloco);
}

}  // namespace

TF_SEFAZ::TF_SEFAZ(QWidget* parent) : QDialog(parent) {
    setObjectName("F_SEFAZ");
    setWindowTitle(QStringLiteral("Consulta Cadastro"));
    F_CEP = new TF_CEP(this);
    auto* layout = new QVBoxLayout(this);
    auto* topo = new QFormLayout;
    lblDocumento = new QLabel(QStringLiteral("CNPJ"), this);
    edtDocumento = new QLineEdit(this);
    edtDocumento->setObjectName("edtDocumento");
    edtDocumento->setReadOnly(true);
    topo->addRow(lblDocumento, edtDocumento);
    cmbUF = new QComboBox(this);
    cmbUF->setObjectName("cmbUF");
    cmbUF->setEditable(false);  // chosen, never typed
    // The filter sends the combo's key presses through eventFilter, which drops printable
    // characters.
    cmbUF->installEventFilter(this);
    cmbUF->addItems({"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                     "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    topo->addRow(QStringLiteral("UF"), cmbUF);
    layout->addLayout(topo);
    cxButton1 = new QPushButton(QStringLiteral("&Prosseguir"), this);
    cxButton1->setObjectName("cxButton1");
    layout->addWidget(cxButton1);
    LProgresso = new QLabel(this);
    LProgresso->setObjectName("LProgresso");
    layout->addWidget(LProgresso);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    auto* painel = new QVBoxLayout(Panel1);
    L_nome = new QLabel(Panel1);
    L_nome->setObjectName("L_nome");
    // Both radio buttons have Panel1 as parent, and Qt makes sibling radio buttons exclusive, so
    // checking one unchecks the other without further code.
    R_endereco1 = new QRadioButton(Panel1);
    R_endereco1->setObjectName("R_endereco1");
    R_endereco1->setChecked(true);
    R_endereco2 = new QRadioButton(Panel1);
    R_endereco2->setObjectName("R_endereco2");
    L_cep = new QLabel(Panel1);
    L_cep->setObjectName("L_cep");
    b_confirmar = new QPushButton(QStringLiteral("C&onfirmar"), Panel1);
    b_confirmar->setObjectName("b_confirmar");
    b_confirmar->setEnabled(false);
    for (QWidget* w :
         {static_cast<QWidget*>(L_nome), static_cast<QWidget*>(R_endereco1), static_cast<QWidget*>(R_endereco2),
          static_cast<QWidget*>(L_cep), static_cast<QWidget*>(b_confirmar)})
        painel->addWidget(w);
    layout->addWidget(Panel1);
    connect(cxButton1, &QPushButton::clicked, this, [this] { frame::Protege([this] { cxButton1Click(); }); });
    connect(b_confirmar, &QPushButton::clicked, this, [this] { b_confirmarClick(); });
    resize(520, 360);
    // Taken while the layout still counts Panel1. showEvent subtracts the panel's height from it
    // and cxButton1Click restores it.
    alturaTotal_ = height();
}

// Returns the raw text between the first opening tag and the first closing tag, with entities not
// decoded. In "<UF>MS</UF>" the opening tag is at 0 and 4 long and the closing one at 6, so mid(4,
// 2) gives "MS". The match is exact and case-sensitive, so an opening tag with attributes is not
// found. A missing tag, or a closing tag before the opening one, gives an empty string.
QString TF_SEFAZ::GetValueTag(const QString& sTag, const QString& sXML) {
    const QString abre = '<' + sTag + '>', fecha = "</" + sTag + '>';
    const qsizetype i = sXML.indexOf(abre);
    const qsizetype f = sXML.indexOf(fecha);
    if (i < 0 || f < 0 || f < i + abre.size()) return {};
    return sXML.mid(i + abre.size(), f - i - abre.size());
}

bool TF_SEFAZ::FindString(const QString& sSubString, const QString& sString) { return sString.contains(sSubString); }

QString TF_SEFAZ::NomeDocumento() const {
    switch (TipoDocumento) {
        case TTipoDocumentoConsulta::tdCNPJ:
            return QStringLiteral("CNPJ");
        case TTipoDocumentoConsulta::tdIE:
            return QStringLiteral("IE");
        case TTipoDocumentoConsulta::tdCPF:
            return QStringLiteral("CPF");
    }
    return {};
}

// Drops the previous answer before a new search, so that a failed one cannot leave an earlier
// taxpayer's data in XMLCadastro.
void TF_SEFAZ::Inicializa(double codigo) {
    CodigoEmpresa = codigo;
    XMLCadastro = TXMLCadastro{};
    Resultado = -1;
}

void TF_SEFAZ::progresso(const QString& texto) {
    LProgresso->setText(texto);
    // repaint() draws at once instead of waiting for the event loop, so each step's text shows
    // while the search is still running. The search also runs with the window never shown, and
    // then there is nothing to paint.
    if (isVisible()) repaint();
}

// Gets the registration in three stages: connection parameters, cached reply, then the manager.
// Failures from the HTTP stage onward come back as an empty SituacaoRetorno with the reason in
// MotivoRetorno, while a database error before the try block reaches the caller as an exception.
TXMLCadastro TF_SEFAZ::requisicao(const QString& cnpj, const QString& uf) {
    TXMLCadastro c;
    db::Connection& conexao = frame::ConexaoDataBase();
    db::Cursor p = conexao.query(
        "select e.cgc, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, p.edoc_senha\n"
        "  from korva_nfe.parametros p, korva_fis.empresa e\n"
        " where p.codigo_empresa = korva.pkg_korva.get_empresa\n"
        "   and e.codigo_empresa = p.codigo_empresa");
    // Without a parameter row no request can be built. The empty SituacaoRetorno makes
    // ConsultaCNPJ return -1.
    if (!p.next()) {
        c.MotivoRetorno = QString::fromUtf8(kSefazNaoConfigurado);
        return c;
    }
    const QString cnpjEmpresa = p.value("CGC").toQString(), porta = p.value("EDOC_PORTA").toQString().trimmed(),
                  grupo = p.value("EDOC_GRUPO").toQString(), usuario = p.value("EDOC_USUARIO").toQString(),
                  senha = p.value("EDOC_SENHA").toQString();
    const QString base = ComEsquema(p.value("EDOC_HOST").toQString()) + (porta.isEmpty() ? QString() : ':' + porta);
    p.close();

    QString xml;
    // Takes the newest usable reply of the last 24 hours: one stored yesterday at 15:00 serves
    // until 15:00 today. Rows without a cStat or with a transient one are passed over, and if none
    // is left xml stays empty and the manager is asked.
    for (db::Cursor cache = conexao.query("select xml from korva.cache_cadastro\n"
                                          " where cnpj = :cnpj and uf = :uf and data >= sysdate - 1\n"
                                          " order by data desc",
                                          {{"cnpj", cnpj}, {"uf", uf}});
         xml.isEmpty() && cache.next();) {
        const QString guardado = cache.value(0).toQString();
        const QString cStat = GetValueTag("cStat", guardado);
        if (!cStat.isEmpty() && !respostaTransitoria(cStat)) xml = guardado;
    }
    try {
        if (xml.isEmpty()) {
            // Each value is percent-encoded so that it cannot break the query string: a group
            // "A&B" travels as "A%26B" instead of starting a new parameter.
            const auto pct = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
            RequisicaoHttp r;
            r.url = base + "/ManagerAPIWeb/nfe/conscad?grupo=" + pct(grupo) + "&cnpj=" + pct(cnpjEmpresa) +
                    "&CNPJConsCad=" + pct(cnpj) + "&UF=" + pct(uf);
            r.servico = QStringLiteral("EDOC");
            r.totalMs = kLeituraMs;
            r.usuario = usuario;
            r.senha = senha;
            r.cabecalhos = {{"encode", "true"},
                            {"cnpj", cnpjEmpresa.toUtf8()},
                            {"grupo", grupo.toUtf8()},
                            {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                            {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};
            const RespostaHttp h = EnviaHttp(r);
            // Only a 2xx answer is parsed. The error text keeps at most 200 characters of the
            // body, since it ends up in MotivoRetorno.
            if (h.status < 200 || h.status > 299)
                throw frame::Erro(QStringLiteral("HTTP %1 %2").arg(h.status).arg(QString::fromUtf8(h.corpo).left(200)));
            xml = QString::fromUtf8(h.corpo);
            const QString cStat = GetValueTag("cStat", xml);
            // Only final answers of up to 4000 characters are stored; others are asked for again
            // next time. The block also clears rows dated up to midnight two days ago, already
            // outside the 24-hour window, and replaces the row for the same CNPJ and state, so a
            // repeated search does not pile up rows.
            if (xml.size() <= 4000 && !cStat.isEmpty() && !respostaTransitoria(cStat))
                conexao.execute(
                    "begin\n"
                    "  delete korva.cache_cadastro where data <= trunc(sysdate) - 2;\n"
                    "  delete korva.cache_cadastro where cnpj = :cnpj and uf = :uf;\n"
                    "  insert into korva.cache_cadastro (cnpj, uf, xml, data) values (:cnpj, :uf, :xml, sysdate);\n"
                    "end;",
                    {{"cnpj", cnpj}, {"uf", uf}, {"xml", xml}});
        }
        c.XML = xml;
        // The manager reports its own errors as marked text rather than XML. The markers are
        // stripped and the rest becomes the reason, with no status set.
        if (xml.contains("EXCEPTION") || xml.contains("EspdManNFeException")) {
            QString motivo = xml;
            // The long marker must go first: the removal ignores case, so "EXCEPTION" would match
            // the end of "EspdManNFeException" and leave "EspdManNFe" in the message.
            for (const char* s : {"EspdManNFeException", "EXCEPTION", "|", ";"})
                motivo.remove(QString::fromLatin1(s), Qt::CaseInsensitive);
            c.MotivoRetorno = motivo.trimmed();
            return c;
        }
        const QString infCad = GetValueTag("infCad", xml);
        // Runs before leEndereco, which needs the UF for its city lookup. Only the first infCad
        // block is read here; ConsultaCNPJ goes through the others when there are several.
        leIdentificacao(c, infCad);
        c.SituacaoRetorno = GetValueTag("cStat", xml);
        c.MotivoRetorno = GetValueTag("xMotivo", xml);
        leEndereco(c, infCad);
        c.CEP = somenteNumeros(GetValueTag("CEP", infCad));
    } catch (const std::exception& e) {
        // Both statuses are cleared because the failure may come after they were read, for example
        // in the city lookup. ConsultaCNPJ must not take a half-read registration for an answer.
        c.SituacaoCadastro.clear();
        c.SituacaoRetorno.clear();
        c.MotivoRetorno = QString::fromUtf8(e.what());
    }
    return c;
}

void TF_SEFAZ::mostraCadastro() {
    L_nome->setText(XMLCadastro.Nome);
    R_endereco1->setText(
        QStringList{XMLCadastro.Endereco, XMLCadastro.Numero, XMLCadastro.Bairro, XMLCadastro.Cidade}.join(' ') +
        " - " + XMLCadastro.UF);
    L_cep->setText(XMLCadastro.CEP);
}

// Status "111" is handled as a single registration and "112" as several; any other status, or
// none, gives -1. Only the reply text, status and reason are copied at first, and the registration
// fields are filled once the status is known.
int TF_SEFAZ::ConsultaCNPJ(double codigo, const QString& CNPJ, const QString& UF) {
    progresso(QStringLiteral("Incializando variáveis de ambiente"));
    Inicializa(codigo);
    TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    Documento = CNPJ;
    progresso(QStringLiteral("Manager eDoc Consultando Sefaz"));
    TXMLCadastro r;
    try {
        r = requisicao(CNPJ, UF);
        XMLCadastro.XML = r.XML;
        XMLCadastro.SituacaoRetorno = r.SituacaoRetorno;
        XMLCadastro.MotivoRetorno = r.MotivoRetorno;
        progresso(QStringLiteral("Analisando retorno"));
        progresso("Retorno: " + r.SituacaoRetorno + " - " + r.MotivoRetorno);
    } catch (const std::exception&) {
        XMLCadastro.SituacaoRetorno.clear();
        progresso(QStringLiteral("Conexão com eDoc falhou"));
    }
    if (XMLCadastro.SituacaoRetorno == "111") {
        XMLCadastro = r;
        XMLCadastro.CEP = comHifen(XMLCadastro.CEP);
        mostraCadastro();
        // Situation "1" counts as active and gives 0; any other value, an empty one included,
        // gives 1.
        return XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
    }
    if (XMLCadastro.SituacaoRetorno == "112") {
        // The customer's own state registration, reduced to digits, helps choose among several. It
        // is empty when no customer has this CNPJ.
        const QString ieCliente = frame::ConexaoDataBase()
                                      .queryValue(
                                          "select korva.so_numero(inscricao_estadual) from korva_fin.cliente\n"
                                          " where korva.so_numero(cgc) = :cnpj",
                                          {{"cnpj", somenteNumeros(CNPJ)}})
                                      .toQString();
        QString resto = XMLCadastro.XML;
        // Walks the blocks in order, GetValueTag reading the first one left and mid() cutting past
        // it; 9 is the length of "</infCad>". It stops at the first active block, or at the one
        // whose IE is the customer's even if inactive. With an inactive block followed by an
        // active one, the first gives 1 and goes on, and the second returns 0.
        for (;;) {
            const qsizetype fim = resto.indexOf("</infCad>");
            if (fim < 0) break;
            const QString bloco = GetValueTag("infCad", resto);
            resto = resto.mid(fim + 9);
            leIdentificacao(XMLCadastro, bloco);
            if (bloco.contains("<ender>")) {
                leEndereco(XMLCadastro, bloco);
                // Digits only, as for a single registration: a code written
                // "79.002-000" would otherwise become "79.00-2-000", which the
                // postal-code check can never find.
                XMLCadastro.CEP = comHifen(somenteNumeros(GetValueTag("CEP", bloco)));
            }
            mostraCadastro();
            const int resultado = XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
            // The empty test keeps an unknown customer from matching a block that has no IE.
            if (resultado == 0 || (!ieCliente.isEmpty() && XMLCadastro.IE == ieCliente)) return resultado;
        }
        // No block was active or matched the customer, so XMLCadastro is left with the last one
        // read.
        return 1;
    }
    return -1;
}

bool TF_SEFAZ::eventFilter(QObject* objeto, QEvent* e) {
    // A typed letter would jump to the first state starting with it.
    if (objeto == cmbUF && e->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(e);
        // Returning true swallows the key. Arrow keys carry no text, and Tab and Enter give
        // control characters, so they still reach the combo.
        if (!tecla->text().isEmpty() && tecla->text().at(0).isPrint()) return true;
    }
    return QDialog::eventFilter(objeto, e);
}

void TF_SEFAZ::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    lblDocumento->setText(NomeDocumento());
    edtDocumento->setText(Documento);
    Panel1->hide();
    // The window opens without the result panel and shorter by its height: a total of 360 and a
    // panel of 150 give 210.
    resize(width(), alturaTotal_ - Panel1->sizeHint().height());
}

int TF_SEFAZ::ConsultaNovoCNPJ(double codigo, const QString& CNPJ) {
    CodigoEmpresa = codigo;
    TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    // The type and number must be set before exec(), because showEvent copies them into the label
    // and the edit.
    Documento = CNPJ;
    exec();
    return Resultado;
}

void TF_SEFAZ::cxButton1Click() {
    Resultado = ConsultaCNPJ(CodigoEmpresa, Documento, cmbUF->currentText());
    R_endereco2->setText(QString());
    // An earlier search may have left the second address disabled with a message in it, so both
    // choices are reset before the new result is shown.
    R_endereco2->setEnabled(true);
    R_endereco1->setChecked(true);
    if ((Resultado == 0 || Resultado == 1) && !XMLCadastro.CEP.isEmpty()) {
        progresso(QStringLiteral("Validando CEP..."));
        switch (F_CEP->Consulta(XMLCadastro.CEP)) {
            case -1:
                progresso(QStringLiteral("CEP não encontrado!"));
                R_endereco2->setText(QStringLiteral("CEP não encontrado!"));
                // No address was found for the code, so the second choice is disabled and only the
                // registered address can be confirmed.
                R_endereco2->setEnabled(false);
                Resultado = 3;
                break;
            case 0: {
                const TDadosCEP& d = F_CEP->Dados;
                R_endereco2->setText(QStringList{d.Endereco, d.Bairro, d.Municipio}.join(' ') + " - " + d.UF);
                Resultado = 0;
                ui::info(QStringLiteral("Escolha o endereço e clique em \"Confirmar\"."));
                break;
            }
            default:
                Resultado = 9;
                ui::warning(
                    QStringLiteral("Problema de comunicação com WebService CEP. Verifique sua conexão com a "
                                   "Internet e tente consultar novamente."));
        }
    }
    // These results have a registration to show. With -1 or 9 the user either stays in the window
    // to try again, for instance with another state, or leaves it rejected.
    if (Resultado == 0 || Resultado == 1 || Resultado == 3) {
        resize(width(), alturaTotal_);
        Panel1->show();
        b_confirmar->setEnabled(true);
    } else if (ui::confirm(QStringLiteral("Deseja efetuar nova consulta?"))) {
        cmbUF->setFocus();
    } else {
        reject();
    }
}

void TF_SEFAZ::b_confirmarClick() {
    if (R_endereco2->isChecked()) {
        const TDadosCEP& d = F_CEP->Dados;
        XMLCadastro.Endereco = d.Endereco;
        XMLCadastro.Bairro = d.Bairro;
        XMLCadastro.Cidade = d.Municipio;
        XMLCadastro.UF = d.UF;
        // The number belonged to the registry's street, so it is dropped when another street
        // replaces it.
        XMLCadastro.Numero.clear();
    }
    accept();
}

// The dialog object is built only to run the search and is never shown. A lookup without an answer
// also returns a text, so the save goes ahead only when the registration was found active.
std::optional<QString> RecusaCadastroPecuarista(double codigoEmpresa, const QString& cpfCnpj, const QString& uf) {
    TF_SEFAZ sefaz;
    switch (sefaz.ConsultaCNPJ(codigoEmpresa, cpfCnpj, uf)) {
        case 0:
            return std::nullopt;
        case 1:
            return QStringLiteral(
                "ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e tente novamente.");
        default:
            return QStringLiteral(
                "ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de conexão ocorreu. Por favor, "
                "tente novamente mais tarde.");
    }
}

}  // namespace korva::services
