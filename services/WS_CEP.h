#pragma once
// ISDMCep: the postal-code SOAP service (rpc/encoded, UTF-8). The envelope
// is written and the reply read by our own code (QXmlStreamWriter/Reader).
#include <QString>
#include <vector>

namespace korva::services {

struct CepStruct {
    QString cod_munic, cep, endereco, uf, nome_munic, bairro;
};
using CepStructArray = std::vector<CepStruct>;

inline const char* const kNamespaceCep = "urn:U_SDM-ISDMCep";

class ISDMCep {
public:
    explicit ISDMCep(QString endereco) : endereco_(std::move(endereco)) {}
    const QString& Endereco() const { return endereco_; }

    // Raise on a transport failure, a SOAP fault or an unreadable reply.
    CepStructArray ConsultaCep(const QString& pHashAut, const QString& cep, const QString& pInfo);
    CepStructArray ConsultaEndereco(const QString& pHashAut, const QString& endereco, const QString& bairro,
                                    const QString& nome_munic, const QString& uf, int limit, const QString& pInfo);

private:
    QString endereco_;
};

// The client on `endereco`, or on the default endpoint of the configured host
// ("/WS/ConsultaCepWS.dll/soap/ISDMCep") when it is empty.
ISDMCep CriaClienteCep(const QString& endereco = {});

// The SOAP request of an operation (arguments in order: name, xsd type, value).
struct ArgumentoSoap {
    const char* nome;
    const char* tipo;
    QString valor;
};
QByteArray EnvelopeSoap(const char* operacao, const std::vector<ArgumentoSoap>& argumentos);
// Every CepStruct of a reply, in the array's order (multiRef references followed).
CepStructArray LeRespostaCep(const QByteArray& xml);

}  // namespace korva::services
