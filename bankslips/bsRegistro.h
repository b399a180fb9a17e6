#pragma once
// The bank-class contract and the registry that finds a bank's class by the
// name "TbsBanco" + three-digit code. Bank classes keep no state, so the
// registry keeps one instance of each and hands it out for every call.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string_view>

#include "bankslips/bsRotinas.h"

namespace korva::bankslips {

class TbsCobranca;
class TbsTitulo;

namespace cnab {
class TbsLinhas;
}

// The methods of the contract, for asking a class which ones it offers.
enum class TbsMetodo {
    GetNomeBanco,
    CalcularDigitoNossoNumero,
    GetCampoLivreCodigoBarra,
    FormatarBoleto,
    GerarRemessa,
    LerRetorno,
};

class TbsBancoClasse {
public:
    virtual ~TbsBancoClasse() = default;

    // Whether the class offers the method. All six by default; a class
    // without remittance files answers false for the last two.
    virtual bool Publica(TbsMetodo metodo) const;

    virtual QString GetNomeBanco() const = 0;
    // Check digit of the title's own number.
    QString CalcularDigitoNossoNumero(const TbsTitulo& titulo) const;
    // The 25-character free field of the bar code (positions 20-44).
    QString GetCampoLivreCodigoBarra(const TbsTitulo& titulo) const;
    // Rewrites the slip box texts handed in (defaults from the core).
    virtual void FormatarBoleto(const TbsTitulo& titulo, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                                QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco) const;
    // Remittance file lines of a batch; true when Remessa holds a file to save.
    virtual bool GerarRemessa(TbsCobranca& ACobranca, QStringList& Remessa) const;
    // Reads a return file's lines into the batch's titles.
    virtual bool LerRetorno(TbsCobranca& ACobranca, const QStringList& Retorno) const;
    // The same over lines that may be views of the file's bytes; by default
    // they are decoded and handed to LerRetorno.
    virtual bool LerRetornoLinhas(TbsCobranca& ACobranca, const cnab::TbsLinhas& Retorno) const;

    // The allocation-free forms the bar code uses; the two methods above wrap them.
    virtual void DigitoNossoNumero(const TbsTitulo& titulo, TbsTexto& dv) const = 0;
    virtual void CampoLivre(const TbsTitulo& titulo, TbsTexto& campo) const = 0;
};

using TbsFabricaBanco = std::function<std::unique_ptr<TbsBancoClasse>()>;

// Registers a class under its name ("TbsBanco341"). A name registered twice
// keeps its first class.
void RegistrarClasseBanco(const QString& nomeClasse, const TbsFabricaBanco& fabrica);

// The class registered under the name, or nullptr. The library's own banks are
// registered on the first call of any registry function.
const TbsBancoClasse* ProcurarClasseBanco(const QString& nomeClasse);
// The class of a three-character bank code ("341"), or nullptr.
const TbsBancoClasse* ClasseBancoPorCodigo(QStringView codigo3);
// Names of the registered classes, in registration order.
QStringList ClassesBancoRegistradas();

// Formatar(codigo, 3, right-aligned, '0').
QString CodigoBancoFormatado(const QString& codigo);
// The code the bar code carries and the messages name: "229" becomes "237".
QString CodigoBancoEfetivo(const QString& codigoFormatado);

// For the library's own units (bsBancoBase.h).
namespace detail {

// Registers one library class (used by the bank units' registration functions).
void RegistrarClasse(const char* nomeClasse, std::unique_ptr<TbsBancoClasse> classe);
// The class of a three-character code without building a QString.
const TbsBancoClasse* ClassePorCodigo(std::string_view codigo3);
// Registers every bank of the library, in link order (called once, from the
// registry's first use, so a static link cannot drop a bank).
void RegistrarBancosDaBiblioteca();

}  // namespace detail

}  // namespace korva::bankslips
