/*
 * Runs the postal-code form against a fake TLS server and checks both the SOAP envelopes it sends
 * and the rows it leaves in the city and postal-code tables. The fixture points the form's
 * settings at the server's port and installs a handler that parses the request and picks one of
 * three canned replies. The tests then drive a form and read the recorded requests back through
 * that same parser, so what the handler understood and what the assertions see agree. The settings
 * are kept outside the fixture, so they have to be restored after each test.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>
#include <QXmlStreamReader>
#include <map>

#include "services/U_CEP.h"
#include "services/tests/ServicosTeste.h"

using namespace korva::services;
using namespace korva::services::teste;
using korva::db::Value;

namespace {

// The operation and its arguments, read from a request envelope.
struct Operacao {
    QString nome, ns;
    std::map<QString, QString> args;
    bool noCorpo = false;
};
// Works by element depth: Envelope is 1, Body is 2, the operation 3 and its arguments 4. An
// argument is kept as "type=text", for example "xsd:int=30", so that one string comparison covers
// the declared type as well as the value. noCorpo turns true once an element at depth 3 is found.
Operacao le(const std::string& xml) {
    Operacao o;
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    int nivel = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++nivel;
            if (nivel == 3) {
                o.nome = r.name().toString();
                o.ns = r.namespaceUri().toString();
                o.noCorpo = true;
            } else if (nivel == 4) {
                const QString nome = r.name().toString();
                const QString tipo =
                    r.attributes().value("http://www.w3.org/2001/XMLSchema-instance", "type").toString();
                o.args[nome] = tipo + "=" + r.readElementText();
                // readElementText() has already consumed the argument's end tag, so the
                // end-element branch below won't see it. Without this step the next argument would
                // count as depth 5 and be missed.
                --nivel;
            }
        } else if (r.isEndElement()) {
            --nivel;
        }
    }
    return o;
}

// The array names its entries by href, and the entries follow in the opposite order: id 2, then id
// 1. A reader that took them in document order would give OUTRA as the first address.
const char* kResposta = R"(<?xml version="1.0" encoding="UTF-8"?>
<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" xmlns:NS2="urn:ActionWebService">
<SOAP-ENV:Body><NS1:ConsultaCepResponse xmlns:NS1="urn:U_SDM-ISDMCep">
<return SOAP-ENC:arrayType="NS2:CepStruct[2]"><item href="#1"/><item href="#2"/></return>
</NS1:ConsultaCepResponse>
<NS2:CepStruct id="2"><cod_munic>9999999</cod_munic><cep>78000000</cep><endereco>OUTRA</endereco><uf>MT</uf><nome_munic>OUTRA</nome_munic><bairro>X</bairro></NS2:CepStruct>
<NS2:CepStruct id="1"><cod_munic>5103403</cod_munic><cep>78000000</cep><endereco>AVENIDA GETÚLIO VARGAS</endereco><uf>MT</uf><nome_munic>Cuiabá</nome_munic><bairro>CENTRO</bairro></NS2:CepStruct>
</SOAP-ENV:Body></SOAP-ENV:Envelope>)";

// A successful reply with an empty return element, which Consulta reports as -1.
const char* kVazia =
    R"(<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Body><NS1:ConsultaCepResponse xmlns:NS1="urn:U_SDM-ISDMCep"><return/></NS1:ConsultaCepResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>)";

// Served with status 500. Consulta gives 9 for it, the same code as for a service that can't be
// reached.
const char* kFalha =
    R"(<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>Server</faultcode><faultstring>Hash inválido</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>)";

class Cep : public ServicosTeste {
protected:
    void SetUp() override {
        ServicosTeste::SetUp();
        // No scheme: the service is reached over TLS.
        DefineConfiguracaoCep({QString("127.0.0.1:%1").arg(servidor.porta()), "hash-1", "info-1"});
        servidor.manipulador = [](const Recebida& r) {
            // Argument values carry their type in front, hence the "xsd:string=" in the
            // comparisons. A code sent with its hyphen would match neither of them and get the
            // fault.
            const Operacao o = le(r.corpo);
            const QString cep = o.args.count("cep") ? o.args.at("cep") : QString();
            if (o.nome == "ConsultaEndereco") return Resposta{200, kResposta, "text/xml"};
            if (cep == "xsd:string=78000000") return Resposta{200, kResposta, "text/xml"};
            if (cep == "xsd:string=00000000") return Resposta{200, kVazia, "text/xml"};
            return Resposta{500, kFalha, "text/xml"};
        };
    }
    void TearDown() override {
        RestauraConfiguracaoCep();
        ServicosTeste::TearDown();
    }
    // Built together with the fixture, so its port is known by the time SetUp writes the settings.
    // The argument turns TLS on.
    ServidorFalso servidor{true};
};

// Both spellings must reach the service as 78000000. The second call is sent although the code is
// already stored, and it must add neither a city nor a postal-code row.
TEST_F(Cep, ConsultaSendsTheEnvelopeAndStoresTheCodeOnce) {
    TF_CEP f;
    EXPECT_EQ(f.Consulta("78000-000"), 0);
    EXPECT_EQ(f.Consulta("78000000"), 0);
    const auto recebidas = servidor.recebidas();
    ASSERT_EQ(recebidas.size(), 2u);
    for (const Recebida& r : recebidas) {
        EXPECT_EQ(r.caminho, "/WS/ConsultaCepWS.dll/soap/ISDMCep");
        EXPECT_EQ(r.cabecalho("soapaction"), "\"urn:U_SDM-ISDMCep#ConsultaCep\"");
        const Operacao o = le(r.corpo);
        EXPECT_TRUE(o.noCorpo);
        EXPECT_EQ(o.nome, "ConsultaCep");
        EXPECT_EQ(o.ns, "urn:U_SDM-ISDMCep");
        EXPECT_EQ(o.args, (std::map<QString, QString>{{"pHashAut", "xsd:string=hash-1"},
                                                      {"cep", "xsd:string=78000000"},
                                                      {"pInfo", "xsd:string=info-1"}}));
    }
    EXPECT_EQ(f.Dados.CEP, "78000-000");
    EXPECT_EQ(f.Dados.Endereco, "AVENIDA GETÚLIO VARGAS");  // the first entry of the array
    EXPECT_EQ(f.Dados.Municipio, "Cuiabá");
    // The city table was empty, so the new city takes code 1000.
    EXPECT_EQ(f.Dados.IDCidade, 1000);
    EXPECT_EQ(um("select count(*) from korva_fin.cidade"), Value(1));
    EXPECT_EQ(um("select codigo || '/' || codigo_municipio_ibge || '/' || uf from korva_fin.cidade"),
              Value("1000/5103403/MT"));
    EXPECT_EQ(um("select count(*) from korva_fin.cep where cep = '78000-000' and codigo_cidade = 1000"), Value(1));
}

TEST_F(Cep, ExistingCityIsReusedAndFailuresGiveTheirCodes) {
    // The row is inserted without an IBGE code, so the lookup has to find it by what is set here,
    // its name and state.
    sql("insert into korva_fin.cidade (codigo_cidade, descricao, uf) values (7, 'Cuiabá', 'MT')");
    TF_CEP f;
    EXPECT_EQ(f.Consulta("78000000"), 0);
    EXPECT_EQ(f.Dados.IDCidade, 7);
    EXPECT_EQ(um("select count(*) from korva_fin.cidade"), Value(1));
    EXPECT_EQ(um("select codigo_cidade from korva_fin.cep"), Value(7));

    EXPECT_EQ(f.Consulta("00000-000"), -1);  // unknown: tables untouched
    // The data of the earlier successful call must not survive a failed one.
    EXPECT_EQ(f.Dados.CEP, "");
    EXPECT_EQ(f.Consulta("11111-111"), 9);  // SOAP fault
    DefineConfiguracaoCep({QString("http://127.0.0.1:%1").arg(PortaFechada()), "h", "i"});
    EXPECT_EQ(f.Consulta("78000000"), 9);  // nobody answers
    EXPECT_EQ(um("select count(*) from korva_fin.cep"), Value(1));
}

// This server is running and could answer, so the empty list of requests shows that the call was
// refused before anything was sent.
TEST_F(Cep, TheServiceKeyNeverTravelsOverPlainHttp) {
    ServidorFalso claro;
    DefineConfiguracaoCep({QString::fromStdString(claro.url()), "hash-1", "info-1"});
    TF_CEP f;
    EXPECT_EQ(f.Consulta("78000000"), 9);
    EXPECT_TRUE(claro.recebidas().empty());
}

TEST_F(Cep, SearchWindowListsTheAddressesFound) {
    TF_CEP f;
    f.edtEnd->setText("GETULIO");
    f.edtUf->setText("MT");
    f.findChild<QToolButton*>("btnLocalizar")->click();
    // The handler answers a search with the same two entries; row 0 must be the one that the first
    // href names.
    ASSERT_EQ(f.CDS->rowCount(), 2);
    EXPECT_EQ(f.CDS->item(0, 0)->text(), "78000-000");
    EXPECT_EQ(f.CDS->item(0, 1)->text(), "AVENIDA GETÚLIO VARGAS");
    const Operacao o = le(servidor.recebidas().back().corpo);
    EXPECT_EQ(o.nome, "ConsultaEndereco");
    EXPECT_EQ(o.args.at("limit"), "xsd:int=30");
    EXPECT_EQ(o.args.at("uf"), "xsd:string=MT");
    EXPECT_EQ(servidor.recebidas().back().cabecalho("soapaction"), "\"urn:U_SDM-ISDMCep#ConsultaEndereco\"");
}

}  // namespace
