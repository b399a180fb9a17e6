/*
 * Keeps one instance of each bank class and finds it by name or by three-digit code. Registration
 * goes through a single insertion step that fills an owning list, a name index and a code table,
 * so the three stay in agreement. Lookups and outside registrations first make sure the library's
 * own banks are loaded. The base class's default methods are here too, with the QString forms that
 * wrap the allocation-free virtuals.
 */
#include "bankslips/bsRegistro.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <vector>

namespace korva::bankslips {

namespace {

struct Registro {
    std::vector<std::pair<QString, std::unique_ptr<TbsBancoClasse>>> classes;  // registration order
    QHash<QString, const TbsBancoClasse*> porNome;
    // Indexed by the code's value, so "341" is slot 341; a null slot means no class. Both indexes
    // borrow pointers owned by classes, which stay valid when the vector grows because only the
    // unique_ptrs move.
    std::array<const TbsBancoClasse*, 1000> porCodigo{};  // "TbsBanco" + three digits
};

Registro& armazem() {
    static Registro r;
    return r;
}

// A null class or a name already present is dropped without notice, so the first registration
// wins.
void inserir(const QString& nome, std::unique_ptr<TbsBancoClasse> classe) {
    Registro& r = armazem();
    if (!classe || r.porNome.contains(nome)) return;
    const TbsBancoClasse* p = classe.get();
    r.porNome.insert(nome, p);
    static const QString kPrefixo = QStringLiteral("TbsBanco");
    if (nome.size() == kPrefixo.size() + 3 && nome.startsWith(kPrefixo)) {
        bool ok = false;
        const int codigo = QStringView(nome).right(3).toInt(&ok);
        // toInt alone would accept a sign, reading "+12" as 12.
        const bool tresDigitos = std::all_of(nome.end() - 3, nome.end(), [](QChar c) { return c.isDigit(); });
        if (ok && tresDigitos && codigo >= 0 && codigo < 1000) r.porCodigo[static_cast<size_t>(codigo)] = p;
    }
    r.classes.emplace_back(nome, std::move(classe));
}

// The library's banks are registered before anything else reads the registry.
Registro& registro() {
    // Runs once, on first use. The bank registrations it triggers must reach the store through
    // armazem(), since calling registro() from them would re-enter this initialisation.
    static const bool iniciado = [] {
        detail::RegistrarBancosDaBiblioteca();
        return true;
    }();
    (void)iniciado;
    return armazem();
}

}  // namespace

bool TbsBancoClasse::Publica(TbsMetodo) const { return true; }

QString TbsBancoClasse::CalcularDigitoNossoNumero(const TbsTitulo& titulo) const {
    TbsTexto dv;
    DigitoNossoNumero(titulo, dv);
    return dv.toQString();
}

QString TbsBancoClasse::GetCampoLivreCodigoBarra(const TbsTitulo& titulo) const {
    TbsTexto campo;
    CampoLivre(titulo, campo);
    return campo.toQString();
}

void TbsBancoClasse::FormatarBoleto(const TbsTitulo&, QString&, QString&, QString&, QString&, QString&) const {}

bool TbsBancoClasse::GerarRemessa(TbsCobranca&, QStringList&) const { return false; }

bool TbsBancoClasse::LerRetorno(TbsCobranca&, const QStringList&) const { return false; }

void RegistrarClasseBanco(const QString& nomeClasse, const TbsFabricaBanco& fabrica) {
    // Loads the library's banks first, so their names are taken before an outside class can claim
    // them.
    registro();
    if (armazem().porNome.contains(nomeClasse) || !fabrica) return;
    inserir(nomeClasse, fabrica());
}

const TbsBancoClasse* ProcurarClasseBanco(const QString& nomeClasse) { return registro().porNome.value(nomeClasse); }

const TbsBancoClasse* ClasseBancoPorCodigo(QStringView codigo3) {
    if (codigo3.size() == 3 &&
        std::all_of(codigo3.begin(), codigo3.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
        return registro().porCodigo[static_cast<size_t>(codigo3.toInt())];
    return ProcurarClasseBanco(QStringLiteral("TbsBanco") + codigo3.toString());
}

QStringList ClassesBancoRegistradas() {
    QStringList nomes;
    for (const auto& [nome, classe] : registro().classes) nomes << nome;
    return nomes;
}

// Pads or cuts on the left: "1" gives "001" and "1234" gives "234".
QString CodigoBancoFormatado(const QString& codigo) { return Formatar(codigo, 3, false, QChar('0')); }

QString CodigoBancoEfetivo(const QString& codigoFormatado) {
    return codigoFormatado == QLatin1String("229") ? QStringLiteral("237") : codigoFormatado;
}

namespace detail {

void RegistrarClasse(const char* nomeClasse, std::unique_ptr<TbsBancoClasse> classe) {
    inserir(QString::fromLatin1(nomeClasse), std::move(classe));
}

const TbsBancoClasse* ClassePorCodigo(std::string_view c) {
    if (c.size() == 3 && c[0] >= '0' && c[0] <= '9' && c[1] >= '0' && c[1] <= '9' && c[2] >= '0' && c[2] <= '9')
        return registro().porCodigo[static_cast<size_t>((c[0] - '0') * 100 + (c[1] - '0') * 10 + (c[2] - '0'))];
    return ProcurarClasseBanco(QStringLiteral("TbsBanco") +
                               QString::fromLatin1(c.data(), static_cast<qsizetype>(c.size())));
}

}  // namespace detail

}  // namespace korva::bankslips
