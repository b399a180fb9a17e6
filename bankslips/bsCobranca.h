#pragma once
// The bank-slip library's data model: a collection title with its
// beneficiary, payer and guarantor, the batch of titles of a bank file, and
// the bar code of a slip. Bank rules live in one class per bank (bsCobNNN.cpp)
// found through the registry (bsRegistro.h); nothing here names a bank.
//
// Ownership: a title owns its Cedente, Sacado, SacadoAvalista and Instrucoes;
// a person owns its Endereco and ContaBancaria; an account owns its Banco.
// The guarantor, addresses and accounts are allocated only once written
// (TbsParte): most titles leave most of them empty. Copies are made with
// Assign, which copies every member (the copy constructors are deleted so
// that a copy is always a deliberate Assign). Dates are QDate; a null QDate
// means "not set". Money is korva::Money.
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "bankslips/bsCodigoBarras.h"
#include "bankslips/bsRotinas.h"
#include "bankslips/bsTipos.h"
#include "core/Money.h"

namespace korva::bankslips {

using korva::Money;

class TbsEndereco {
public:
    QString Rua;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString EMail;
    QString Estado;  // at most 2 characters
    QString CEP;     // at most 8 characters, digits only

    void Assign(const TbsEndereco& origem);
};

// The bank of an account. The code is kept as three digits ("1" -> "001",
// "12345" -> "345"); "000" is kept as the empty string.
class TbsBancoClasse;

class TbsBanco {
public:
    QString Codigo() const { return codigo_; }
    void SetCodigo(const QString& valor);
    // Modulus-11 check digit of the code ("341" -> "7"); empty for no code.
    QString Digito() const;
    // The bank's name from its registered class; raises when none.
    QString Nome() const;

    void Assign(const TbsBanco& origem);

    // The code as three ASCII digits ("000" for no code) and its registered
    // class (null when none), both resolved once when the code is set: a
    // class registered later is looked up on use until found.
    const char* Codigo3() const { return codigo3_; }
    const TbsBancoClasse* Classe() const;

private:
    friend class TbsTitulo;

    QString codigo_;
    char codigo3_[4] = {'0', '0', '0', 0};
    // classe_ has answered that it offers the bar code's free field (asked
    // once: classes keep no state). Next to the code, in what was padding.
    mutable bool codigoBarras_ = false;
    mutable const TbsBancoClasse* classe_ = nullptr;
};

class TbsContaBancaria {
public:
    TbsContaBancaria() = default;
    TbsContaBancaria(const TbsContaBancaria&) = delete;
    TbsContaBancaria& operator=(const TbsContaBancaria&) = delete;

    // Members the bar code reads come last, next to the beneficiary's codes
    // and the title's own fields (see TbsCedente): a slip then reads a few
    // neighbouring cache lines of its title.
    QString DigitoAgencia;
    QString DigitoAgenciaCorrespondente;
    QString NumeroContaCorrespondente;
    QString DigitoContaCorrespondente;
    QString CIP;
    QString NomeCliente;
    QString TipoConta;
    QString TipoContrato;
    QString NumeroContrato;
    QString DigitoContrato;
    QString BoletoResponsabilidade;  // "S": instruction caption names the guarantor
    TbsBanco Banco;
    QString CodigoAgencia;
    QString PostoAgencia;
    QString NumeroConta;
    QString DigitoConta;
    QString BancoCorrespondente;
    QString CodigoAgenciaCorrespondente;
    QString UsoBanco;
    int ImprimirDigitoBoleto = 0;  // 1: own number printed with "-" and its digit
    int NossoNumeroRegraPadrao = 0;
    // Bank 756: the collection modality of the agreement (free field 6-7).
    // Empty: the portfolio's last two digits.
    QString ModalidadeCobranca;

    // Copies every member, correspondent fields included: they change the
    // bar code, so a copy without them would issue a different slip.
    void Assign(const TbsContaBancaria& origem);
};

// A part that most titles leave empty (a person's address and bank account,
// the guarantor): nothing is allocated until it is written through the
// non-const access (p.ContaBancaria->NumeroConta = ...); reading a part
// that was never written reads an empty one.
template <class T>
class TbsParte {
public:
    TbsParte() = default;
    TbsParte(const TbsParte&) = delete;
    TbsParte& operator=(const TbsParte&) = delete;

    T* operator->() { return &Escrever(); }
    const T* operator->() const { return &Ler(); }
    T& operator*() { return Escrever(); }
    const T& operator*() const { return Ler(); }

    bool Definida() const { return p_ != nullptr; }
    const T& Ler() const { return p_ ? *p_ : vazio(); }
    T& Escrever() {
        if (!p_) {
            dono_ = std::make_unique<T>();
            p_ = dono_.get();
        }
        return *p_;
    }
    void Assign(const TbsParte& origem) {
        if (origem.p_) {
            Escrever().Assign(*origem.p_);
        } else if (propria_) {
            p_->Assign(vazio());
        } else {
            dono_.reset();
            p_ = nullptr;
        }
    }
    // Keeps the part in storage of its owner's instead (always present): the
    // beneficiary's account, read for every slip, stays next to its title.
    void Propria(T& armazenamento) {
        dono_.reset();
        p_ = &armazenamento;
        propria_ = true;
    }

private:
    static const T& vazio() {
        static const T v;
        return v;
    }
    std::unique_ptr<T> dono_;
    T* p_ = nullptr;
    bool propria_ = false;
};

class TbsPessoa {
public:
    TbsPessoa() = default;
    virtual ~TbsPessoa() = default;
    TbsPessoa(const TbsPessoa&) = delete;
    TbsPessoa& operator=(const TbsPessoa&) = delete;

    TTipoInscricao TipoInscricao = tiPessoaFisica;
    QString NumeroCPFCGC;
    QString Nome;
    QString RazaoSocial;
    TbsParte<TbsEndereco> Endereco;
    TbsParte<TbsContaBancaria> ContaBancaria;
    QString EnderecoCedente;  // the beneficiary's address as one slip line

    void Assign(const TbsPessoa& origem);
};

// The beneficiary.
class TbsCedente : public TbsPessoa {
public:
    TbsCedente() { ContaBancaria.Propria(conta_); }

    QString IdentificacaoEmpresa;
    QString CodigoEmpresaBanco;
    QString LinhaDigitavelRecibPagador;  // "1": typeable line on the payer's receipt

private:
    friend class TbsTitulo;   // the bar code reads conta_ from the title, not through ContaBancaria's pointer
    TbsContaBancaria conta_;  // ContaBancaria's storage, its bar-code members last

public:
    QString CodigoConvenio;
    QString CodigoCedente;
    QString DigitoCodigoCedente;
    bool Cedente7posicoes = false;

    // The person's members, then every member of the beneficiary (company
    // identification and code included: bank 653's free field reads them).
    void Assign(const TbsCedente& origem);
};

// The five texts printed in the slip boxes "Agência/Código Beneficiário",
// "Nosso Número", "Carteira", "Espécie Doc." and "Uso do Banco".
struct TbsTextosBoleto {
    QString AgenciaCodigoCedente;
    QString NossoNumero;
    QString Carteira;
    QString EspecieDocumento;
    QString UsoBanco;
};

class TbsBlocoTitulos;

// One collection title.
class TbsTitulo {
public:
    TbsTitulo();
    virtual ~TbsTitulo();
    TbsTitulo(const TbsTitulo&) = delete;
    TbsTitulo& operator=(const TbsTitulo&) = delete;

    // A title lives on the heap or in a block shared by the titles of one
    // read (TbsBlocoTitulos); delete frees either.
    static void* operator new(std::size_t tamanho);
    static void* operator new(std::size_t tamanho, TbsBlocoTitulos& bloco);
    static void operator delete(void* p);
    static void operator delete(void* p, TbsBlocoTitulos& bloco);

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    QString OcorrenciaOriginal;
    QString MotivoRejeicaoComando;
    TbsPessoa Sacado;
    QString LocalPagamento;
    QString NumeroDocumento;
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    QDate DataProcessamento;
    QDate DataDocumento;
    QDate DataOcorrencia;
    QDate DataCredito;
    QDate DataAbatimento;
    QDate DataDesconto;
    QDate DataMoraJuros;
    QDate DataProtesto;
    QDate DataBaixa;
    Money DescontoAbatimento;
    Money ValorCobrado;
    Money ValorDespesaCobranca;
    Money ValorAbatimento;
    Money ValorDesconto;
    Money ValorMoraJuros;
    Money ValorIOF;
    Money ValorOutrasDespesas;
    Money ValorOutrosCreditos;
    QStringList Instrucoes;
    int TipoIdentificadorBoleto = 4;
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    TbsParte<TbsPessoa> SacadoAvalista;  // t.SacadoAvalista->Nome
    int GeraObsevacaoPadraoVariaveis = 0;
    // What the bar code reads, together after the beneficiary's account.
    TbsCedente Cedente;
    QString NossoNumero;
    QString Carteira;
    QString SeuNumero;
    QString Parcela;
    QDate DataVencimento;
    Money ValorDocumento;
    int CobrancaRegistrada = 1;  // 0: unregistered title
    QString DataJuliana;
    QString ChaveASBACE;  // set by reading CodigoBarra (bank 021's key)

    // Copies every member, the three persons through their Assign.
    void Assign(const TbsTitulo& origem);

    // Builds the bar code (sets ChaveASBACE: the free field for bank 021,
    // empty otherwise). Raises EbsErro when the bank has no class, the value
    // does not fit ten digits, or the bank's free field is not 25 digits.
    TbsCobCodBar CodigoBarra();
    // The same, written into out[0..43] without building QStrings.
    void GerarCodigoBarras(char* out);

    // Check digit of NossoNumero by the account's bank.
    QString CalcularDigitoNossoNumero() const;
    QString DigitoNossoNumero() const { return CalcularDigitoNossoNumero(); }

    // The own number as printed: with "-" and its digit when the account's
    // ImprimirDigitoBoleto is 1.
    QString NossoNumeroImpresso() const;
    // The slip box texts: the defaults, then the bank's FormatarBoleto (the
    // defaults stay when the bank has no class or no such method).
    TbsTextosBoleto TextosBoleto() const;

    // Sum of three numbers written in the locale's number format, as text.
    QString ModuloHsbc(const QString& valor1, const QString& valor2, const QString& valor3) const;

    // Slip output (bsSaidaBoleto.cpp): each call makes, fills and frees its
    // own form. The slip shown in a modal preview; printed through the print
    // dialog; written as a PDF in the temporary folder (then printed for an
    // Operacao starting "I", previewed for "V"), returning its path; the
    // first page and the compensation part as monochrome images.
    void Visualizar();
    void Imprimir();
    QString GerarPDF(const QString& Operacao, const QString& OrigemGeracao, QStringList& MensagemInstrucao);
    QImage ImagemBoleto();
    QImage ImagemFichaCompensacao();
};

// One allocation for the many titles a return read makes: a hundred
// thousand titles are one block of memory (in large pages where the system
// offers them) instead of as many heap blocks. The block lives until its
// last title is freed, wherever the titles go.
class TbsBlocoTitulos {
public:
    // Room for `capacidade` titles; Novo falls back to the heap beyond that.
    explicit TbsBlocoTitulos(qsizetype capacidade);
    ~TbsBlocoTitulos();
    TbsBlocoTitulos(const TbsBlocoTitulos&) = delete;
    TbsBlocoTitulos& operator=(const TbsBlocoTitulos&) = delete;

    std::unique_ptr<TbsTitulo> Novo();

private:
    friend class TbsTitulo;
    struct Bloco;
    void* Reservar(std::size_t tamanho);
    Bloco* bloco_ = nullptr;
};

// Owns its titles. Add copies the given title; Insert and SetItem take over
// the given object.
class TbsTituloList {
public:
    int Count() const { return static_cast<int>(itens_.size()); }
    int Add(const TbsTitulo& titulo);
    void Insert(int indice, std::unique_ptr<TbsTitulo> titulo);
    TbsTitulo& Items(int indice) const;
    TbsTitulo& operator[](int indice) const { return Items(indice); }
    // Replaces (and frees) the title at the index, unless it is the same object.
    void SetItem(int indice, std::unique_ptr<TbsTitulo> titulo);
    // Removes and frees; the former index, -1 when absent.
    int Remove(const TbsTitulo* titulo);
    int IndexOf(const TbsTitulo* titulo) const;
    void Delete(int indice);
    void Clear() { itens_.clear(); }

    // Bar code (44 characters) and typeable line (54) of every title in list
    // order, handed to entregar(indice, codigo, linha) without building
    // QStrings; over large batches it fetches the next titles' data ahead.
    // Raises like TbsTitulo::CodigoBarra on the first title that fails.
    void GerarCodigosBarras(const std::function<void(int, const char*, const char*)>& entregar) const;

    // First index from inicio on whose item is of class T (exato) or derives
    // from it; -1 when none.
    template <class T>
    int FindInstanceOf(bool exato, int inicio) const {
        for (int i = inicio < 0 ? 0 : inicio; i < Count(); ++i) {
            const TbsTitulo* t = itens_[static_cast<size_t>(i)].get();
            if (exato ? typeid(*t) == typeid(T) : dynamic_cast<const T*>(t) != nullptr) return i;
        }
        return -1;
    }

private:
    std::vector<std::unique_ptr<TbsTitulo>> itens_;
};

// A batch of titles for a remittance or read from a return file.
class TbsCobranca {
public:
    TbsCobranca() = default;
    TbsCobranca(const TbsCobranca&) = delete;
    TbsCobranca& operator=(const TbsCobranca&) = delete;

    QString NomeArquivo;
    int NumeroArquivo = 0;
    QDateTime DataArquivo;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TbsTituloList Titulos;

    // Remittance, return and batch report (bsCobrancaArquivos.cpp).
    // Writes NomeArquivo through the first title's bank; the bank's answer.
    bool GerarRemessa();
    // Reads NomeArquivo through the bank named in its header; false for a file
    // of fewer than three lines or a bank that reads nothing. On any error the
    // batch is left without titles.
    bool LerRetorno();
    // The batch as a plain-text report; Relatorio is the same.
    QStringList GerarRelatorio() const;
    QStringList Relatorio() const { return GerarRelatorio(); }
};

}  // namespace korva::bankslips
