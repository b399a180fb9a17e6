/*
 * Gives the collection title its behaviour: deep copies, memory placement, the bar code with the
 * texts around it, and the list that owns titles. Setting a bank code resolves the class holding
 * that bank's rules. The bar code and check digit paths then go through that cached class, while
 * the name and the slip texts look it up by class name. GerarCodigoBarras supplies the fixed part
 * of the code, asks the class for the 25-digit free field and adds the general digit. Titles come
 * from the heap or from a shared mapping, and a hidden header before each one tells delete which
 * of the two to release.
 */
#include "bankslips/bsCobranca.h"

#include <sys/mman.h>

#include <QLocale>
#include <atomic>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "bankslips/bsCodigoBarras.h"
#include "bankslips/bsRegistro.h"
#include "bankslips/fast/bsAntecipar.h"
#include "bankslips/fast/bsCodigo.h"

namespace korva::bankslips {

// --- persons and accounts ---------------------------------------------------

void TbsEndereco::Assign(const TbsEndereco& o) { *this = o; }

// Keeps two forms of the code in step: codigo_ is empty for "000", while codigo3_ still holds
// three zeros. The class is resolved at once, so later bar codes need no registry lookup.
void TbsBanco::SetCodigo(const QString& valor) {
    const QString f = Formatar(valor, 3, false, QChar('0'));
    codigo_ = f == QLatin1String("000") ? QString() : f;
    // A formatted text that is not exactly three characters becomes "000" here. The fourth byte is
    // left at zero, and GerarCodigoBarras reads it together with the digits.
    for (int i = 0; i < 3; ++i) codigo3_[i] = f.size() == 3 ? static_cast<char>(f[i].unicode()) : '0';
    classe_ = detail::ClassePorCodigo(std::string_view(codigo3_, 3));
    // The remembered answer belonged to the previous class. GerarCodigoBarras skips its class
    // check while this flag is true, so a stale value would let it use a null classe_.
    codigoBarras_ = false;
}

const TbsBancoClasse* TbsBanco::Classe() const {
    // Classes are never unregistered, so a class found stays valid.
    if (!classe_) classe_ = detail::ClassePorCodigo(std::string_view(codigo3_, 3));
    return classe_;
}

QString TbsBanco::Digito() const { return codigo_.isEmpty() ? QString() : Modulo11(codigo_, 9, false); }

// Searches by class name instead of using the cached class, and tells two failures apart: no class
// for the code, and a class that does not offer a name.
QString TbsBanco::Nome() const {
    const QString codigo = CodigoBancoFormatado(codigo_);
    const TbsBancoClasse* classe = ProcurarClasseBanco(QStringLiteral("TbsBanco") + codigo);
    if (!classe) throw EbsErro(QStringLiteral("O banco %1 não está disponível").arg(codigo));
    if (!classe->Publica(TbsMetodo::GetNomeBanco))
        throw EbsErro(QStringLiteral("O nome do banco %1 não está disponível").arg(codigo));
    return classe->GetNomeBanco();
}

// Only the code travels. SetCodigo derives the three digits, the class and the flag again, so they
// cannot disagree with the code.
void TbsBanco::Assign(const TbsBanco& o) { SetCodigo(o.codigo_); }

void TbsContaBancaria::Assign(const TbsContaBancaria& o) {
    Banco.Assign(o.Banco);
    CodigoAgencia = o.CodigoAgencia;
    DigitoAgencia = o.DigitoAgencia;
    PostoAgencia = o.PostoAgencia;
    NumeroConta = o.NumeroConta;
    DigitoConta = o.DigitoConta;
    BancoCorrespondente = o.BancoCorrespondente;
    CodigoAgenciaCorrespondente = o.CodigoAgenciaCorrespondente;
    DigitoAgenciaCorrespondente = o.DigitoAgenciaCorrespondente;
    NumeroContaCorrespondente = o.NumeroContaCorrespondente;
    DigitoContaCorrespondente = o.DigitoContaCorrespondente;
    CIP = o.CIP;
    NomeCliente = o.NomeCliente;
    TipoConta = o.TipoConta;
    UsoBanco = o.UsoBanco;
    TipoContrato = o.TipoContrato;
    NumeroContrato = o.NumeroContrato;
    DigitoContrato = o.DigitoContrato;
    BoletoResponsabilidade = o.BoletoResponsabilidade;
    ImprimirDigitoBoleto = o.ImprimirDigitoBoleto;
    NossoNumeroRegraPadrao = o.NossoNumeroRegraPadrao;
    ModalidadeCobranca = o.ModalidadeCobranca;
}

// The address and account are copied as parts. One never written in the source leaves this
// person's part unallocated again, or emptied when it sits in its owner's storage.
void TbsPessoa::Assign(const TbsPessoa& o) {
    TipoInscricao = o.TipoInscricao;
    NumeroCPFCGC = o.NumeroCPFCGC;
    Nome = o.Nome;
    EnderecoCedente = o.EnderecoCedente;
    RazaoSocial = o.RazaoSocial;
    Endereco.Assign(o.Endereco);
    ContaBancaria.Assign(o.ContaBancaria);
}

// The person's copy also covers the account. It writes into this beneficiary's own conta_, which
// GerarCodigoBarras reads directly, so the two titles never share an account.
void TbsCedente::Assign(const TbsCedente& o) {
    TbsPessoa::Assign(o);
    CodigoConvenio = o.CodigoConvenio;
    IdentificacaoEmpresa = o.IdentificacaoEmpresa;
    CodigoEmpresaBanco = o.CodigoEmpresaBanco;
    CodigoCedente = o.CodigoCedente;
    DigitoCodigoCedente = o.DigitoCodigoCedente;
    LinhaDigitavelRecibPagador = o.LinhaDigitavelRecibPagador;
    Cedente7posicoes = o.Cedente7posicoes;
}

// --- title ------------------------------------------------------------------

TbsTitulo::TbsTitulo() : LocalPagamento(QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO")) {}

TbsTitulo::~TbsTitulo() = default;

// --- where titles live -----------------------------------------------------------

namespace {

// Every title's allocation starts with the block it lives in (null for the
// heap), a whole alignment unit ahead of the title so that it stays aligned.
constexpr std::size_t kCabecalho = alignof(std::max_align_t);
// The block pointer is stored in the header unit, so it has to fit there.
static_assert(sizeof(void*) <= kCabecalho);

// Rounds up to a whole alignment unit. With a unit of 16, 1 and 16 both give 16, and 17 gives 32.
constexpr std::size_t arredondar(std::size_t n) { return (n + kCabecalho - 1) / kCabecalho * kCabecalho; }

}  // namespace

// Header at the start of the mapping that also holds the titles. Slots are handed out one after
// another, and a freed slot is not reused: the memory goes back in one piece when the count
// reaches zero.
struct TbsBlocoTitulos::Bloco {
    std::atomic<std::size_t> vivos{1};  // titles in the block, plus the hold of its TbsBlocoTitulos
    std::size_t tamanho = 0;            // of the mapping this header starts
    // Offset from this header to the next free slot. It is a plain integer, so slots must be
    // reserved by one thread at a time, whereas vivos is atomic and lets titles be freed from
    // several.
    std::size_t usado = 0;

    // Drops one hold, and whoever drops the last unmaps the block. The acquire-release order makes
    // the other threads' earlier work on their titles complete before the memory disappears.
    void Soltar() {
        if (vivos.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        // The size is read first because the header lies inside the memory being unmapped.
        const std::size_t n = tamanho;
        this->~Bloco();
        munmap(this, n);
    }
};

// A capacity of zero or less, like a failed mapping, leaves bloco_ null. Reservar then returns
// null and each title falls back to the heap, so callers need no special case.
TbsBlocoTitulos::TbsBlocoTitulos(qsizetype capacidade) {
    if (capacidade <= 0) return;
    const std::size_t tamanho =
        arredondar(sizeof(Bloco)) + static_cast<std::size_t>(capacidade) * (kCabecalho + arredondar(sizeof(TbsTitulo)));
    void* m = mmap(nullptr, tamanho, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return;  // the titles go to the heap
#ifdef MADV_HUGEPAGE
    // Large pages: one page fault per 2 MB of titles instead of one per 4 KB
    // (the kernel ignores the advice where it has none to give).
    madvise(m, tamanho, MADV_HUGEPAGE);
#endif
    bloco_ = new (m) Bloco;
    bloco_->tamanho = tamanho;
    bloco_->usado = arredondar(sizeof(Bloco));
}

// Gives up only the hold this object had. Titles still alive keep the mapping, and deleting the
// last of them unmaps it.
TbsBlocoTitulos::~TbsBlocoTitulos() {
    if (bloco_) bloco_->Soltar();
}

void* TbsBlocoTitulos::Reservar(std::size_t tamanho) {
    // Each slot is a header plus the rounded object: with a unit of 16, a 100-byte object takes 16
    // + 112 = 128 bytes.
    const std::size_t passo = kCabecalho + arredondar(tamanho);
    // usado never passes tamanho, because this test comes before each increase, so the unsigned
    // subtraction cannot wrap.
    if (!bloco_ || bloco_->tamanho - bloco_->usado < passo) return nullptr;
    char* p = reinterpret_cast<char*>(bloco_) + bloco_->usado;
    bloco_->usado += passo;
    // Relaxed order is enough: the hold of this TbsBlocoTitulos keeps the count above zero during
    // the call.
    bloco_->vivos.fetch_add(1, std::memory_order_relaxed);
    *reinterpret_cast<Bloco**>(p) = bloco_;
    // The title starts one unit after its block pointer; operator delete steps back by the same
    // amount to find it.
    return p + kCabecalho;
}

// The ordinary unique_ptr deleter is right for either origin, because it ends in
// TbsTitulo::operator delete, which reads the header.
std::unique_ptr<TbsTitulo> TbsBlocoTitulos::Novo() { return std::unique_ptr<TbsTitulo>(new (*this) TbsTitulo()); }

// Heap titles carry the same header with a null block, so that delete can treat both kinds alike.
void* TbsTitulo::operator new(std::size_t tamanho) {
    char* p = static_cast<char*>(::operator new(kCabecalho + tamanho));
    *reinterpret_cast<TbsBlocoTitulos::Bloco**>(p) = nullptr;
    return p + kCabecalho;
}

void* TbsTitulo::operator new(std::size_t tamanho, TbsBlocoTitulos& bloco) {
    if (void* p = bloco.Reservar(tamanho)) return p;
    return operator new(tamanho);
}

// Runs after the destructor. The header lies outside the object, so it can still be read here.
void TbsTitulo::operator delete(void* p) {
    if (!p) return;
    char* inicio = static_cast<char*>(p) - kCabecalho;
    if (auto* bloco = *reinterpret_cast<TbsBlocoTitulos::Bloco**>(inicio)) {
        bloco->Soltar();
    } else {
        ::operator delete(inicio);
    }
}

// The language calls this form only when the constructor throws after the placement new. It gives
// back the slot's hold, without which the block would never be unmapped.
void TbsTitulo::operator delete(void* p, TbsBlocoTitulos&) { operator delete(p); }

// Members are copied by hand because the copy operators are deleted. A field added to the class
// must be added here too, or the copies made by TbsTituloList::Add will lose it.
void TbsTitulo::Assign(const TbsTitulo& o) {
    if (&o == this) return;
    TipoOcorrencia = o.TipoOcorrencia;
    OcorrenciaOriginal = o.OcorrenciaOriginal;
    MotivoRejeicaoComando = o.MotivoRejeicaoComando;
    Cedente.Assign(o.Cedente);
    Sacado.Assign(o.Sacado);
    LocalPagamento = o.LocalPagamento;
    SeuNumero = o.SeuNumero;
    NossoNumero = o.NossoNumero;
    NumeroDocumento = o.NumeroDocumento;
    Carteira = o.Carteira;
    AceiteDocumento = o.AceiteDocumento;
    ImprimeComprovanteEntrega = o.ImprimeComprovanteEntrega;
    ImprimeFichaRegistro = o.ImprimeFichaRegistro;
    EspecieDocumento = o.EspecieDocumento;
    DataProcessamento = o.DataProcessamento;
    DataDocumento = o.DataDocumento;
    DataVencimento = o.DataVencimento;
    DataOcorrencia = o.DataOcorrencia;
    DataCredito = o.DataCredito;
    DataAbatimento = o.DataAbatimento;
    DataDesconto = o.DataDesconto;
    DataMoraJuros = o.DataMoraJuros;
    DataProtesto = o.DataProtesto;
    DataBaixa = o.DataBaixa;
    ValorDocumento = o.ValorDocumento;
    DescontoAbatimento = o.DescontoAbatimento;
    ValorCobrado = o.ValorCobrado;
    ValorDespesaCobranca = o.ValorDespesaCobranca;
    ValorAbatimento = o.ValorAbatimento;
    ValorDesconto = o.ValorDesconto;
    ValorMoraJuros = o.ValorMoraJuros;
    ValorIOF = o.ValorIOF;
    ValorOutrasDespesas = o.ValorOutrasDespesas;
    ValorOutrosCreditos = o.ValorOutrosCreditos;
    Instrucoes = o.Instrucoes;
    TipoIdentificadorBoleto = o.TipoIdentificadorBoleto;
    CobrancaRegistrada = o.CobrancaRegistrada;
    Parcela = o.Parcela;
    DataJuliana = o.DataJuliana;  // bank 399's unregistered free field reads it
    ChaveASBACE = o.ChaveASBACE;
    EmissaoBoleto = o.EmissaoBoleto;
    SacadoAvalista.Assign(o.SacadoAvalista);
    GeraObsevacaoPadraoVariaveis = o.GeraObsevacaoPadraoVariaveis;
}

namespace {

// Serves the error messages only; GerarCodigoBarras makes its own substitution for bank 229.
QString codigoEfetivo(const char* codigo3) { return CodigoBancoEfetivo(QString::fromLatin1(codigo3, 3)); }

// The class of the title's bank for the bar code and the check digit, with
// the "no class" message naming the effective code.
const TbsBancoClasse& classeDoBanco(const TbsBanco& banco) {
    const TbsBancoClasse* classe = banco.Classe();
    if (!classe)
        throw EbsErro(
            QStringLiteral("Os boletos para o banco %1 não estão disponíveis").arg(codigoEfetivo(banco.Codigo3())));
    return *classe;
}

// Whole cents, half a cent rounded away from zero (the database's rule);
// kCentavosForaDoCodigo for a value the code's ten digits cannot carry.
constexpr std::uint64_t kCentavosForaDoCodigo = 10'000'000'000ULL;
// The raw amount counts ten-thousandths. 12.3450 is 123450, and (123450 + 50) / 100 gives 1235
// cents. 99,999,999.9949 still gives 9,999,999,999, while 99,999,999.9950 reaches the eleventh
// digit and is refused.
std::uint64_t centavosDoCodigo(korva::Money valor) {
    const std::int64_t raw = valor.raw();
    // Above -50 the rounded value is not negative; the sum wraps back for the
    // small negative ones.
    if (raw <= -50) return kCentavosForaDoCodigo;
    const std::uint64_t c = (static_cast<std::uint64_t>(raw) + 50) / 100;
    return c < kCentavosForaDoCodigo ? c : kCentavosForaDoCodigo;
}

}  // namespace

// Assembles the 43 digits that the general digit is computed from, then writes them to out with
// that digit inserted. When one of the checks here raises, out and ChaveASBACE have not been
// touched yet.
void TbsTitulo::GerarCodigoBarras(char* out) {
    const TbsContaBancaria& cb = Cedente.conta_;
    fast::AnteciparTitulo(*this, cb);
    const TbsBanco& banco = cb.Banco;
    const char* codigo3 = banco.Codigo3();
    // Only the first bar code after a code is set pays for this check. The flag becomes true once
    // classeDoBanco has found a class that offers the free field.
    if (!banco.codigoBarras_) [[unlikely]] {
        if (!classeDoBanco(banco).Publica(TbsMetodo::GetCampoLivreCodigoBarra))
            throw EbsErro(QStringLiteral("A geração de código de barras para títulos do banco %1 não está disponível")
                              .arg(codigoEfetivo(codigo3)));
        banco.codigoBarras_ = true;
    }
    // Read without a null test: the flag is true only when classe_ has been filled, and SetCodigo
    // resets both together.
    const TbsBancoClasse& classe = *banco.classe_;

    // The value field holds ten digits of cents; anything else would shift
    // the free field and give a code no bank reads.
    const std::uint64_t centavos = centavosDoCodigo(ValorDocumento);
    if (centavos == kCentavosForaDoCodigo) [[unlikely]]
        throw EbsErro(QStringLiteral("O valor do documento %1 não cabe no código de barras do banco %2 "
                                     "(de 0,00 a 99.999.999,99)")
                          .arg(QString::fromStdString(ValorDocumento.format(2, true)), codigoEfetivo(codigo3)));

    // Code without the general digit: bank, currency, factor, value, free
    // field (the value first: nothing to keep across the calls).
    char c43[43];
    // Positions in c43: bank 0-2, currency 3, factor 4-7, value 8-17, free field 18-42.
    fast::DezDigitos(fast::Nativo{}, centavos, c43 + 8);
    // The code is kept with a zero byte after it: one four-byte read.
    std::uint32_t banco4;
    std::memcpy(&banco4, codigo3, 4);
    // Packs three characters as the four-byte read sees them, with zero on top: "229" becomes
    // 0x00393232. That byte order matches memory only on a little-endian machine, hence the
    // assertion.
    constexpr auto como4 = [](const char* c) {
        return static_cast<std::uint32_t>(c[0]) | static_cast<std::uint32_t>(c[1]) << 8 |
               static_cast<std::uint32_t>(c[2]) << 16;
    };
    static_assert(std::endian::native == std::endian::little);
    // Bank 229 is issued under 237, although its own class still supplies the free field. For
    // other banks the fourth byte copied is the zero, which the next line replaces with the
    // currency digit 9.
    std::memcpy(c43, banco4 == como4("229") ? "2379" : codigo3, 4);
    c43[3] = '9';
    digitos::Fator(DataVencimento, c43 + 4);

    TbsTexto campo;
    // The class may append text of another length or with other characters. The test that follows
    // must come before the copy, which takes 25 bytes whatever the size.
    classe.CampoLivre(*this, campo);
    if (campo.overflow() || campo.size() != 25 || !fast::VinteCincoDigitos(fast::Nativo{}, campo.data())) [[unlikely]]
        throw EbsErro(QStringLiteral("O campo livre do código de barras do banco %1 não tem 25 dígitos: \"%2\"")
                          .arg(codigoEfetivo(codigo3), campo.toQString()));
    std::memcpy(c43 + 18, campo.data(), 25);

    if (banco4 == como4("021")) {
        // Issued again, the key is usually the one already kept.
        if (!fast::MesmosVinteCinco(fast::Nativo{}, ChaveASBACE, campo.data())) ChaveASBACE = campo.toQString();
    } else if (!ChaveASBACE.isEmpty()) [[unlikely]] {
        // A title that was issued for bank 021 and then moved to another bank must not keep the
        // old key.
        ChaveASBACE.clear();
    }

    const int dv = DigitoGeralCodigoBarras(c43);
    // The general digit goes into the fifth place: 4 + 1 + 39 = 44 characters. No terminator is
    // written, so readers of out must use the length.
    std::memcpy(out, c43, 4);
    out[4] = static_cast<char>('0' + dv);
    std::memcpy(out + 5, c43 + 4, 39);
}

TbsCobCodBar TbsTitulo::CodigoBarra() {
    char c[44];
    GerarCodigoBarras(c);
    TbsCobCodBar r;
    r.Codigo = QString::fromLatin1(c, 44);
    return r;
}

QString TbsTitulo::CalcularDigitoNossoNumero() const {
    const TbsBanco& banco = Cedente.conta_.Banco;
    const TbsBancoClasse& classe = classeDoBanco(banco);
    if (!classe.Publica(TbsMetodo::CalcularDigitoNossoNumero))
        throw EbsErro(QStringLiteral("O cálculo do dígito do nosso número para o banco %1 não está disponível")
                          .arg(codigoEfetivo(banco.Codigo3())));
    return classe.CalcularDigitoNossoNumero(*this);
}

QString TbsTitulo::NossoNumeroImpresso() const {
    // Any value other than 1 returns before the bank is asked, so a bank without a class raises
    // nothing here.
    if (Cedente.ContaBancaria->ImprimirDigitoBoleto != 1) return NossoNumero;
    // Some own numbers have no check digit (bank 001 with 7-digit agreements).
    const QString dv = CalcularDigitoNossoNumero();
    return dv.isEmpty() ? NossoNumero : NossoNumero + "-" + dv;
}

TbsTextosBoleto TbsTitulo::TextosBoleto() const {
    TbsTextosBoleto t;
    const QString codigo = CodigoBancoFormatado(Cedente.ContaBancaria->Banco.Codigo());
    // Bank 399 shows the beneficiary code alone; the others show agency and code, as in
    // "1234/567890".
    t.AgenciaCodigoCedente = codigo == QLatin1String("399")
                                 ? Cedente.CodigoCedente
                                 : Cedente.ContaBancaria->CodigoAgencia + "/" + Cedente.CodigoCedente;
    t.NossoNumero = NossoNumeroImpresso();
    t.Carteira = Carteira;
    const TbsBancoClasse* classe = ProcurarClasseBanco(QStringLiteral("TbsBanco") + codigo);
    // The bank's method receives the defaults by reference and may replace some and leave others.
    // The document kind and bank use texts are still empty at this point.
    if (classe && classe->Publica(TbsMetodo::FormatarBoleto))
        classe->FormatarBoleto(*this, t.AgenciaCodigoCedente, t.NossoNumero, t.Carteira, t.EspecieDocumento,
                               t.UsoBanco);
    return t;
}

// Reads and writes in the default locale: with a decimal comma, "1,5", "2" and "3" give "6,5". An
// empty text is not a number and raises.
QString TbsTitulo::ModuloHsbc(const QString& valor1, const QString& valor2, const QString& valor3) const {
    const QLocale local;
    double soma = 0;
    for (const QString* v : {&valor1, &valor2, &valor3}) {
        bool ok = false;
        const double d = local.toDouble(v->trimmed(), &ok);
        if (!ok) throw EbsErro(QStringLiteral("'%1' não é um número válido").arg(*v));
        soma += d;
    }
    return local.toString(soma, 'g', QLocale::FloatingPointShortest);
}

// --- title list ---------------------------------------------------------------

int TbsTituloList::Add(const TbsTitulo& titulo) {
    // The copy has its own heap allocation, so it does not keep the source's block mapped. It is a
    // plain TbsTitulo even when the source is of a derived class.
    auto copia = std::make_unique<TbsTitulo>();
    copia->Assign(titulo);
    itens_.push_back(std::move(copia));
    return Count() - 1;
}

// An index equal to Count appends. The pointer must not be null, because Items and
// GerarCodigosBarras dereference entries unchecked. If the index is refused, the title handed over
// is freed.
void TbsTituloList::Insert(int indice, std::unique_ptr<TbsTitulo> titulo) {
    if (indice < 0 || indice > Count())
        throw EbsErro(QStringLiteral("Índice da lista fora dos limites (%1)").arg(indice));
    itens_.insert(itens_.begin() + indice, std::move(titulo));
}

TbsTitulo& TbsTituloList::Items(int indice) const {
    if (indice < 0 || indice >= Count())
        throw EbsErro(QStringLiteral("Índice da lista fora dos limites (%1)").arg(indice));
    return *itens_[static_cast<size_t>(indice)];
}

void TbsTituloList::SetItem(int indice, std::unique_ptr<TbsTitulo> titulo) {
    if (indice < 0 || indice >= Count())
        throw EbsErro(QStringLiteral("Índice da lista fora dos limites (%1)").arg(indice));
    auto& slot = itens_[static_cast<size_t>(indice)];
    // Moving the same pointer into its own slot would free the title and leave the slot pointing
    // at it, so the second owner lets go instead.
    if (slot.get() == titulo.get()) {
        (void)titulo.release();  // the same object: already owned here
        return;
    }
    slot = std::move(titulo);
}

// Compares addresses, not contents: an equal copy of a title is not found.
int TbsTituloList::IndexOf(const TbsTitulo* titulo) const {
    for (int i = 0; i < Count(); ++i)
        if (itens_[static_cast<size_t>(i)].get() == titulo) return i;
    return -1;
}

// After a removal the pointer passed in is dangling, and the titles behind it move down by one
// index.
int TbsTituloList::Remove(const TbsTitulo* titulo) {
    const int i = IndexOf(titulo);
    if (i >= 0) itens_.erase(itens_.begin() + i);
    return i;
}

// Two-stage read-ahead for batches: a later title's lines first, then (once
// they are in cache) its texts. Without it a batch of scattered titles waits
// on memory more than it computes.
void TbsTituloList::GerarCodigosBarras(const std::function<void(int, const char*, const char*)>& entregar) const {
    // The gap of ten titles gives the lines time to arrive before the texts are reached through
    // them. Title 20 has its lines requested at i = 4 and its texts at i = 14.
    constexpr size_t kDistanciaTitulo = 16;
    constexpr size_t kDistanciaTextos = 6;
    const size_t n = itens_.size();
    // Both buffers are reused for the next title and carry no terminator, so entregar must copy
    // what it wants to keep.
    char codigo[44];
    char linha[54];
    for (size_t i = 0; i < n; ++i) {
        if (i + kDistanciaTitulo < n) fast::AnteciparLinhas(*itens_[i + kDistanciaTitulo]);
        if (i + kDistanciaTextos < n) {
            const TbsTitulo& t = *itens_[i + kDistanciaTextos];
            fast::AnteciparTextos(t, *t.Cedente.ContaBancaria);
        }
        // The list is const but its titles are not: this call still updates each ChaveASBACE. If
        // it raises, the earlier titles have already been delivered.
        itens_[i]->GerarCodigoBarras(codigo);
        MontarLinhaDigitavel(codigo, linha);
        entregar(static_cast<int>(i), codigo, linha);
    }
}

void TbsTituloList::Delete(int indice) {
    // Called only for its range check, which raises before erase could receive a bad position.
    Items(indice);
    itens_.erase(itens_.begin() + indice);
}

}  // namespace korva::bankslips
