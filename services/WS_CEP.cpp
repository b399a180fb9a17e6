/*
 * Client for the postal-code web service, spoken to in SOAP over HTTP. Each ISDMCep method lists
 * its arguments and passes them to chama, which wraps them with EnvelopeSoap, posts them and hands
 * the body to LeRespostaCep. The result is a list of addresses, empty when the service found none,
 * while faults and unreadable replies become exceptions. CriaClienteCep decides which address the
 * client talks to.
 */
#include "services/WS_CEP.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "frame/Excecoes.h"
#include "services/ClienteHttp.h"
#include "services/Configuracao.h"

namespace korva::services {

namespace {

const char* const kEnv = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const kEnc = "http://schemas.xmlsoap.org/soap/encoding/";

// These names must match those in atribui: one listed only here would be read and dropped, and one
// listed only there would never be assigned.
bool campoCep(QStringView n) {
    return n == u"cod_munic" || n == u"cep" || n == u"endereco" || n == u"uf" || n == u"nome_munic" || n == u"bairro";
}

void atribui(CepStruct& c, QStringView n, const QString& v) {
    if (n == u"cod_munic")
        c.cod_munic = v;
    else if (n == u"cep")
        c.cep = v;
    else if (n == u"endereco")
        c.endereco = v;
    else if (n == u"uf")
        c.uf = v;
    else if (n == u"nome_munic")
        c.nome_munic = v;
    else if (n == u"bairro")
        c.bairro = v;
}

CepStructArray chama(const QString& endereco, const char* operacao, const std::vector<ArgumentoSoap>& args) {
    RequisicaoHttp r;
    r.metodo = "POST";
    r.url = endereco;
    r.corpo = EnvelopeSoap(operacao, args);
    r.enviaCorpo = true;
    r.servico = QStringLiteral("CEP");
    r.levaCredencial = true;  // the service's key travels in the envelope
    r.cabecalhos = {{"Content-Type", "text/xml; charset=utf-8"},
                    {"SOAPAction", QByteArray("\"") + kNamespaceCep + "#" + operacao + "\""}};
    const RespostaHttp h = EnviaHttpAguardando(r, QStringLiteral("Consultando o WebService CEP..."));
    // A fault comes with status 500; its text is read from the envelope.
    if ((h.status < 200 || h.status > 299) && !h.corpo.contains("Fault"))
        throw frame::Erro(QStringLiteral("Serviço de CEP respondeu HTTP %1.").arg(h.status));
    return LeRespostaCep(h.corpo);
}

}  // namespace

QByteArray EnvelopeSoap(const char* operacao, const std::vector<ArgumentoSoap>& argumentos) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    // Declared before any element is open, these namespaces are written on Envelope and hold for
    // everything inside it. Without them QXmlStreamWriter would make up prefixes of its own.
    w.writeNamespace(kEnv, "SOAP-ENV");
    w.writeNamespace("http://www.w3.org/2001/XMLSchema", "xsd");
    w.writeNamespace("http://www.w3.org/2001/XMLSchema-instance", "xsi");
    w.writeNamespace(kEnc, "SOAP-ENC");
    w.writeStartElement(kEnv, "Envelope");
    w.writeStartElement(kEnv, "Body");
    w.writeAttribute(kEnv, "encodingStyle", kEnc);
    w.writeNamespace(kNamespaceCep, "NS1");
    w.writeStartElement(kNamespaceCep, operacao);
    // Each argument becomes a typed element: name "limit", type "int" and value "10" give <limit
    // xsi:type="xsd:int">10</limit>. writeCharacters escapes the value, so an "&" in a street name
    // does not break the envelope.
    for (const ArgumentoSoap& a : argumentos) {
        w.writeStartElement(a.nome);
        w.writeAttribute("http://www.w3.org/2001/XMLSchema-instance", "type", QString("xsd:") + a.tipo);
        w.writeCharacters(a.valor);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// Reads both layouts a SOAP service may use: structs written in place, and array items that only
// point to a struct elsewhere by href and id. An item with href "#1" records "1", and the struct
// with id "1" is matched to it after the loop, because it may come later in the document.
CepStructArray LeRespostaCep(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    struct Aberto {
        QString nome;
        QString id;
        CepStruct dados;
        bool temCampos = false;
    };
    // Holds the open elements, the innermost last; a field's value goes to the element on top.
    std::vector<Aberto> pilha;
    CepStructArray diretos;           // structs in the order they close
    QHash<QString, CepStruct> porId;  // multiRef structs
    QStringList referencias;          // hrefs of the array's items, in order
    QString falha;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString nome = r.name().toString();
            const auto attrs = r.attributes();
            if (attrs.hasAttribute("href")) referencias << attrs.value("href").toString().mid(1);
            if (campoCep(nome) && !pilha.empty()) {
                // readElementText also consumes the field's end tag. The field must therefore not
                // be pushed, or the next end tag would close the wrong element.
                const QString valor = r.readElementText(QXmlStreamReader::IncludeChildElements);
                atribui(pilha.back().dados, nome, valor);
                pilha.back().temCampos = true;
                continue;
            }
            if (nome == u"faultstring") {
                falha = r.readElementText(QXmlStreamReader::IncludeChildElements);
                continue;
            }
            pilha.push_back({nome, attrs.value("id").toString(), {}, false});
        } else if (r.isEndElement() && !pilha.empty()) {
            Aberto a = std::move(pilha.back());
            pilha.pop_back();
            // Envelope, Body, the array and the href items hold no address fields of their own, so
            // they close without producing a result.
            if (!a.temCampos) continue;
            if (!a.id.isEmpty())
                porId.insert(a.id, a.dados);
            else
                diretos.push_back(a.dados);
        }
    }
    // Checked before anything is returned, so a reply cut off halfway raises an error instead of
    // giving a partial list.
    if (r.hasError()) throw frame::Erro(QStringLiteral("Resposta do serviço de CEP ilegível: %1").arg(r.errorString()));
    if (!falha.isEmpty()) throw frame::Erro(QStringLiteral("Serviço de CEP: %1").arg(falha));
    CepStructArray saida = std::move(diretos);
    // The referenced structs follow the array's order, after those written in place. A reference
    // with no matching struct is skipped.
    for (const QString& ref : referencias)
        if (porId.contains(ref)) saida.push_back(porId.value(ref));
    return saida;
}

CepStructArray ISDMCep::ConsultaCep(const QString& pHashAut, const QString& cep, const QString& pInfo) {
    return chama(endereco_, "ConsultaCep",
                 {{"pHashAut", "string", pHashAut}, {"cep", "string", cep}, {"pInfo", "string", pInfo}});
}

CepStructArray ISDMCep::ConsultaEndereco(const QString& pHashAut, const QString& endereco, const QString& bairro,
                                         const QString& nome_munic, const QString& uf, int limit,
                                         const QString& pInfo) {
    // The first text of each argument is its element name in the envelope, and the limit travels
    // as decimal text marked as int.
    return chama(endereco_, "ConsultaEndereco",
                 {{"pHashAut", "string", pHashAut},
                  {"endereco", "string", endereco},
                  {"bairro", "string", bairro},
                  {"nome_munic", "string", nome_munic},
                  {"uf", "string", uf},
                  {"limit", "int", QString::number(limit)},
                  {"pInfo", "string", pInfo}});
}

ISDMCep CriaClienteCep(const QString& endereco) {
    // An address given by the caller is used as it is; only the configured host is completed with
    // the service's path.
    if (!endereco.isEmpty()) return ISDMCep(endereco);
    QString host = configuracaoCep().host.trimmed();
    if (host.isEmpty()) throw frame::Erro(QStringLiteral("Serviço de CEP não configurado (KORVA_CEP_HOST)."));
    // Trailing slashes are cut because the path added below starts with one: "host/" would
    // otherwise give "host//WS".
    host = ComEsquema(host);
    while (host.endsWith('/')) host.chop(1);
    return ISDMCep(host + QStringLiteral("/WS/ConsultaCepWS.dll/soap/ISDMCep"));
}

}  // namespace korva::services
