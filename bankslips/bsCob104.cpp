// Bank 104: Caixa Econômica Federal. Its two file layouts live in units of
// their own (bsCob104Cnab240.cpp, bsCob104Cnab400.cpp).
#include <bit>

#include "bankslips/bsBancoBase.h"
#include "bankslips/bsCnab.h"
#include "bankslips/bsCob104Cnab.h"

namespace korva::bankslips {

using namespace regras;

namespace {

// The free field's digit: modulus 11 of its first 24 digits.
constexpr TbsPesos kPesos104 = TbsPesos().ciclicos(0, 24, 9);

// Builds bank 104's free field and slip texts, and routes its remittance and return files to the
// reader or writer for their layout. The free field has a fast path that shuffles bytes in place
// and a general path that builds the same 25 characters from formatted text; the general one runs
// when the fast one declines. Remittances are routed by the batch's LayoutArquivo, returns by the
// length of their first line. The class holds no fields of its own, so what a call changes lives
// in its arguments.
class TbsBanco104 final : public TbsBancoBiblioteca, public TbsCampoLivreCaminhos {
public:
    TbsBanco104() : TbsBancoBiblioteca("104", TbsArquivoBanco::Proprio) {}

    QString GetNomeBanco() const override { return QStringLiteral("Caixa Econ. Federal"); }

    // The digit covers the own number at its full 17 positions, the same width FormatarBoleto
    // prints, so the slip shows the number the digit was computed from.
    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override {
        TbsTexto nn;
        nn.appendFormatar(t.NossoNumero, 17);
        dv.appendDigito(digitos::Mod11(nn.view(), 9, false));
    }

    // Beneficiary (7) + own number 3-5, 1, 6-8, 2, 9-17 + modulus 11 of those 24.
    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override { CampoLivrePor(TbsCaminho::Rapido, t, campo); }

    // The callback fills the field in f, and a false result from CampoLivreRapido hands the title
    // to CampoLivreGeral. The two paths must agree character for character, so a change to the
    // order or widths in one belongs in the other too.
    void CampoLivrePor(TbsCaminho caminho, const TbsTitulo& t, TbsTexto& campo) const override {
        if (!CampoLivreRapido(caminho, t, campo, [&](auto k, char* f, const TbsContaBancaria&, auto& ler) {
                // The own number's last 16 (n[1, 17)) end at 24, so n[8, 17) are in
                // place; the eight bytes before them take n[2, 5), n[0], n[5, 8), n[1].
                ler(t.NossoNumero, f + 24);
                // The beneficiary fills f[0, 7) either way: a seven-digit code by itself, or a
                // six-digit code in f[0, 6) with its digit in f[6].
                if (t.Cedente.Cedente7posicoes) {
                    ler(t.Cedente.CodigoCedente, f + 7);
                } else {
                    ler(t.Cedente.DigitoCodigoCedente, f + 7);
                    ler(t.Cedente.CodigoCedente, f + 6);
                }
                // Own-number digits 1-8, digit 1 in the lowest byte.
                std::uint64_t n;
                // The eight digits are held in n before anything moves, because the writes below
                // start at f + 7 and overlap the bytes just read.
                std::memcpy(&n, f + 8, 8);
                if constexpr (std::endian::native == std::endian::little) {
                    // Digits 2-5 at 7 and 5-8 at 11; then digit 0 at 10 and 1 at 14.
                    const auto de2 = static_cast<std::uint32_t>(n >> 8);
                    // The two four-byte copies each carry one digit too many: f[10] receives digit
                    // 5 and f[14] receives digit 8. Both are overwritten below, and digit 8 is not
                    // lost, since its proper copy at f[15] is never touched.
                    const auto de5 = static_cast<std::uint32_t>(n >> 32);
                    std::memcpy(f + 7, &de2, 4);
                    std::memcpy(f + 11, &de5, 4);
                    f[14] = static_cast<char>(n);
                } else {
                    char d[8];
                    std::memcpy(d, &n, 8);
                    // The same seven bytes spelled out by index, for the other byte order; the '0'
                    // only holds the place of f[10], which is filled after the branch.
                    const char meio[7] = {d[1], d[2], d[3], '0', d[4], d[5], d[6]};
                    std::memcpy(f + 7, meio, 7);
                    f[14] = d[0];
                }
                // The own number's first digit did not fit in the 16 read above. It must be stored
                // after the copies, which leave another digit or a placeholder in f[10].
                f[10] = Digito17(t.NossoNumero);
                // Comes last because the sum runs over the reordered digits, f[0] to f[23], and
                // not over the own number as typed.
                f[24] = static_cast<char>('0' + DigitoMod11(SomaPesos<0, 2>(k, f, kPesos104)));
                return true;
            }))
            CampoLivreGeral(t, campo);
    }

    // The rules as they stand, for any text; out of line, so that the fast
    // path above needs no saved registers.
    [[gnu::noinline, gnu::cold]] void CampoLivreGeral(const TbsTitulo& t, TbsTexto& campo) const {
        // Formatting to 17 first gives the fixed positions used below something to index, even
        // when the own number is short or empty.
        TbsTexto n;
        n.appendFormatar(t.NossoNumero, 17);
        const std::string_view nn = n.view();
        TbsTexto b;
        if (t.Cedente.Cedente7posicoes) {
            b.appendFormatar(t.Cedente.CodigoCedente, 7);
        } else {
            b.appendFormatar(t.Cedente.CodigoCedente, 6);
            b.appendFormatar(t.Cedente.DigitoCodigoCedente, 1);
        }
        // Own number 12345678901234567 gives "345", "1", "678", "2" and "901234567", which is the
        // order the fast path reaches by moving bytes.
        b.append(nn.substr(2, 3));
        b.append(nn[0]);
        b.append(nn.substr(5, 3));
        b.append(nn[1]);
        b.append(nn.substr(8, 9));
        // The 24 digits are gathered in b rather than straight in campo, so the check digit is
        // taken over exactly those digits.
        campo.append(b);
        campo.appendDigito(digitos::Mod11(b.view(), 9, false));
    }

    // Needs a title whose ContaBancaria is set, as it is dereferenced at once. The printed
    // beneficiary always ends in its own digit, though the free field includes that digit only for
    // six-digit codes.
    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override {
        const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
        const TbsCedente& ce = t.Cedente;
        AAgenciaCodigoCedente = F(cb.CodigoAgencia, 4) + "/" + F(ce.CodigoCedente, ce.Cedente7posicoes ? 7 : 6) + "-" +
                                ce.DigitoCodigoCedente;
        ANossoNumero = F(t.NossoNumero, 17) + "-" + CalcularDigitoNossoNumero(t);
        ACarteira = FB(t.Carteira, 2, true);
        // These are the letters printed on the slip; the 240 file translates the same kinds to
        // numbers in its own table, so edDuplicataServico is "DS" here and "04" there. A new kind
        // needs an entry in both.
        switch (t.EspecieDocumento) {
            case edApoliceSeguro:
                AEspecieDocumento = QStringLiteral("AP");
                break;
            case edCheque:
                AEspecieDocumento = QStringLiteral("CH");
                break;
            case edDuplicataMercantil:
                AEspecieDocumento = QStringLiteral("DM");
                break;
            case edDuplicataMercantialIndicacao:
                AEspecieDocumento = QStringLiteral("DMI");
                break;
            case edDuplicataRural:
                AEspecieDocumento = QStringLiteral("DR");
                break;
            case edDuplicataServico:
                AEspecieDocumento = QStringLiteral("DS");
                break;
            case edDuplicataServicoIndicacao:
                AEspecieDocumento = QStringLiteral("DSI");
                break;
            case edFatura:
                AEspecieDocumento = QStringLiteral("FAT");
                break;
            case edLetraCambio:
                AEspecieDocumento = QStringLiteral("LC");
                break;
            case edMensalidadeEscolar:
                AEspecieDocumento = QStringLiteral("ME");
                break;
            case edNotaCreditoComercial:
                AEspecieDocumento = QStringLiteral("NCC");
                break;
            case edNotaCreditoExportacao:
                AEspecieDocumento = QStringLiteral("NCE");
                break;
            case edNotaCreditoIndustrial:
                AEspecieDocumento = QStringLiteral("NCI");
                break;
            case edNotaCreditoRural:
                AEspecieDocumento = QStringLiteral("NCR");
                break;
            case edNotaDebito:
                AEspecieDocumento = QStringLiteral("ND");
                break;
            case edNotaPromissoria:
                AEspecieDocumento = QStringLiteral("NP");
                break;
            case edNotaPromissoriaRural:
                AEspecieDocumento = QStringLiteral("NPR");
                break;
            case edNotaSeguro:
                AEspecieDocumento = QStringLiteral("NS");
                break;
            case edParcelaConsorcio:
                AEspecieDocumento = QStringLiteral("PC");
                break;
            case edRecibo:
                AEspecieDocumento = QStringLiteral("RC");
                break;
            case edTriplicataMercantil:
                AEspecieDocumento = QStringLiteral("TM");
                break;
            case edTriplicataServico:
                AEspecieDocumento = QStringLiteral("TS");
                break;
            // Cleared rather than left alone, so that a text already in the caller's string is not
            // printed for an unlisted kind.
            default:
                AEspecieDocumento.clear();
                break;
        }
        AUsoBanco = cb.UsoBanco.trimmed();
    }

    bool GerarRemessa(TbsCobranca& ACobranca, QStringList& Remessa) const override {
        switch (ACobranca.LayoutArquivo) {
            case laCNAB240:
                return cob104::GerarRemessaCnab240(ACobranca, Remessa);
            case laCNAB400:
                return cob104::GerarRemessaCnab400(ACobranca, Remessa);
            default:
                // An unsupported layout is reported by the result alone, and Remessa keeps
                // whatever it held, since no writer has run to clear it.
                return false;
        }
    }

    // Wraps the list as lines and goes on through LerRetornoLinhas, so both entry points share one
    // set of checks.
    bool LerRetorno(TbsCobranca& ACobranca, const QStringList& Retorno) const override {
        return LerRetornoLinhas(ACobranca, cnab::TbsLinhas(Retorno));
    }

    bool LerRetornoLinhas(TbsCobranca& ACobranca, const cnab::TbsLinhas& Retorno) const override {
        // Runs before the first line is indexed. The 240 reader calls it again with the same
        // arguments, so it has to tolerate being repeated.
        cnab::IniciarRetorno(ACobranca, Retorno);
        const qsizetype tamanho = Retorno[0].size();
        // The layout is recorded before the reader runs, so it stays set on the batch even if the
        // reader then throws.
        if (tamanho == 240) {
            ACobranca.LayoutArquivo = laCNAB240;
            return cob104::LerRetornoCnab240(ACobranca, Retorno);
        }
        if (tamanho == 400) {
            ACobranca.LayoutArquivo = laCNAB400;
            return cob104::LerRetornoCnab400(ACobranca, Retorno);
        }
        // Set before the throw so that the batch does not keep the layout of an earlier file.
        ACobranca.LayoutArquivo = laOutro;
        throw EbsErro(QStringLiteral("Tamanho de registro inválido: %1").arg(tamanho));
    }
};

}  // namespace

void RegistrarBanco104() { detail::RegistrarClasse("TbsBanco104", std::make_unique<TbsBanco104>()); }

}  // namespace korva::bankslips
