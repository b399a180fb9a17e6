// Round trip: a remittance is answered by a simulated bank, which moves each
// title's fields from the remittance positions to the return positions, and
// the return read back gives each title its own number, value and dates.
#include "bankslips/tests/ArquivosApoio.h"

using namespace korva::bankslips;
using namespace korva::bankslips::teste;

namespace {

// Copies `n` characters from position `de` of `origem` to position `para` of `destino` (1-based).
void mover(QString& destino, int para, const QString& origem, int de, int n) {
    // If origem ends before de + n - 1, mid returns fewer than n characters, so destino shrinks
    // and every later field moves left. Source records must therefore have their full width.
    destino.replace(para - 1, n, origem.mid(de - 1, n));
}

// Overwrites as many characters as texto has, so the record keeps its length while the text fits
// inside it.
void por(QString& destino, int para, const QString& texto) { destino.replace(para - 1, texto.size(), texto); }

// Pads to six digits but does not cut: 2 gives "000002".
QString seq(int n) { return QString::number(n).rightJustified(6, '0'); }

// The bank's answer to a CNAB 400 remittance of 341/653 (liquidated, credited on the due date).
QStringList responder341(const QStringList& rem) {
    QStringList ret;
    QString h(400, ' ');
    por(h, 1, "02RETORNO01COBRANCA");
    mover(h, 47, rem[0], 47, 30);
    mover(h, 77, rem[0], 77, 3);
    mover(h, 95, rem[0], 95, 6);
    por(h, 109, "00001");
    ret << h;
    // The first and last records are the header and trailer; each record between them is one
    // title.
    for (int i = 1; i < rem.size() - 1; ++i) {
        const QString& r = rem[i];
        // Starting from zeros rather than blanks leaves the numeric fields not copied below
        // reading as zero.
        QString d(400, '0');
        por(d, 1, "1");
        mover(d, 2, r, 2, 28);    // beneficiary, agency, account
        mover(d, 38, r, 38, 25);  // SeuNumero
        mover(d, 63, r, 63, 8);   // NossoNumero
        mover(d, 83, r, 84, 3);   // portfolio
        por(d, 109, "06");
        mover(d, 153, r, 127, 13);  // value
        mover(d, 174, r, 148, 2);   // kind
        mover(d, 215, r, 193, 13);  // IOF
        mover(d, 228, r, 206, 13);  // rebate
        mover(d, 241, r, 180, 13);  // discount
        mover(d, 267, r, 161, 13);  // interest
        mover(d, 296, r, 121, 6);   // credited on the due date
        mover(d, 325, r, 235, 30);  // payer
        // The header is record 1, so the first title (i = 1) carries 000002.
        por(d, 395, seq(i + 1));
        ret << d;
    }
    // One "9" and 393 blanks, then six digits, make 400. The answer has one record for each one in
    // the remittance, so rem.size() is also the trailer's own sequence number.
    ret << QString("9").leftJustified(394, ' ') + seq(rem.size());
    return ret;
}

QStringList responder104Cnab400(const QStringList& rem) {
    QStringList ret;
    QString h(400, ' ');
    por(h, 1, "02RETORNO01COBRANCA");
    mover(h, 47, rem[0], 47, 33);  // name and bank
    mover(h, 95, rem[0], 95, 6);
    mover(h, 390, rem[0], 390, 5);
    ret << h;
    for (int i = 1; i < rem.size() - 1; ++i) {
        const QString& r = rem[i];
        QString d(400, '0');
        mover(d, 1, r, 1, 33);
        // 25 characters of SeuNumero fill 38 to 62 and the ten of NossoNumero follow at 63, so one
        // move carries both.
        mover(d, 38, r, 38, 35);  // SeuNumero, NossoNumero
        por(d, 80, "021");
        mover(d, 107, r, 107, 2);
        mover(d, 153, r, 127, 13);
        // The due date again serves as credit date, but this layout has it at 294, not 296.
        mover(d, 294, r, 121, 6);
        mover(d, 325, r, 235, 30);
        por(d, 395, seq(i + 1));
        ret << d;
    }
    ret << QString("9").leftJustified(394, ' ') + seq(rem.size());
    return ret;
}

QStringList responder104Cnab240(const QStringList& rem) {
    QStringList ret;
    // The file header goes back unchanged except for position 143, which marks the file as a
    // return.
    QString h = rem[0];
    por(h, 143, "2");
    ret << h;
    QString lote(240, ' ');
    mover(lote, 1, rem[1], 1, 8);
    por(lote, 9, "T01");
    mover(lote, 184, rem[1], 184, 16);  // file number and date
    ret << lote;
    int n = 0;
    // Titles come as pairs of records after the file and batch headers, and the last two records
    // are trailers. With two titles rem has 8 records: i takes 2 and 4, and stops at 6. A third
    // record for a title would break the pairing.
    for (int i = 2; i + 1 < rem.size() - 2; i += 2) {
        const QString& p = rem[i];
        const QString& q = rem[i + 1];
        QString t(240, '0');
        mover(t, 1, p, 1, 8);
        // The counter runs on through both records of a title: 00001T, 00002U, then 00003T for the
        // next.
        por(t, 9, QString::number(++n).rightJustified(5, '0') + "T ");
        por(t, 16, "06");
        mover(t, 47, p, 48, 10);   // own number, rightmost ten of eleven
        mover(t, 59, p, 63, 11);   // SeuNumero
        mover(t, 74, p, 78, 8);    // due date
        mover(t, 82, p, 86, 15);   // value
        // One character of kind, 15 of number and 40 of name make the 56.
        mover(t, 133, q, 18, 56);  // payer: kind, number, name
        ret << t;
        QString u(240, '0');
        mover(u, 1, p, 1, 8);
        por(u, 9, QString::number(++n).rightJustified(5, '0') + "U ");
        mover(u, 18, p, 127, 15);  // interest
        mover(u, 33, p, 151, 15);  // discount
        // The remittance has IOF at 166 before the rebate at 181, while the return wants the
        // rebate first, so the amounts cannot be moved as one block.
        mover(u, 48, p, 181, 15);  // rebate
        mover(u, 63, p, 166, 15);  // IOF
        mover(u, 146, p, 78, 8);   // credited on the due date
        ret << u;
    }
    // Each pair was answered by a pair, so record counts in the trailers still hold.
    ret << rem[rem.size() - 2] << rem.last();
    return ret;
}

struct Caso {
    const char* nome;
    void (*lote)(TbsCobranca&);
    QStringList (*responder)(const QStringList&);
    int larguraNossoNumero;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Caso;
// otherwise failures print the raw bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class IdaVolta : public ::testing::TestWithParam<Caso> {};

}  // namespace

TEST_P(IdaVolta, ReturnKeepsEachTitlesNumberValueAndDates) {
    QTemporaryDir dir;
    TbsCobranca remessa;
    GetParam().lote(remessa);
    remessa.NomeArquivo = dir.filePath("ida.rem");
    ASSERT_TRUE(remessa.GerarRemessa());

    TbsCobranca retorno;
    retorno.NomeArquivo = dir.filePath("volta.ret");
    // The remittance is read back from disk, so the answer rests on what was really written. The
    // responders take the last list element as trailer, so the split must not leave an empty
    // string at the end.
    gravar(retorno.NomeArquivo, juntarCRLF(GetParam().responder(linhasCRLF(bytes(remessa.NomeArquivo)))));
    ASSERT_TRUE(retorno.LerRetorno());
    EXPECT_EQ(retorno.LayoutArquivo, remessa.LayoutArquivo);
    EXPECT_EQ(retorno.DataArquivo.date(), remessa.DataArquivo.date());
    // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(retorno.Titulos.Count(), remessa.Titulos.Count());
    for (int i = 0; i < remessa.Titulos.Count(); ++i) {
        SCOPED_TRACE(i);
        const TbsTitulo& ida = remessa.Titulos[i];
        const TbsTitulo& volta = retorno.Titulos[i];
        EXPECT_EQ(volta.NossoNumero, Formatar(ida.NossoNumero, GetParam().larguraNossoNumero, false, '0'));
        // The file carries cents only, so the original is rounded before comparing.
        EXPECT_EQ(volta.ValorDocumento, ida.ValorDocumento.roundHalfAway(2));
        EXPECT_EQ(volta.DataCredito, ida.DataVencimento);
        EXPECT_EQ(volta.Cedente.ContaBancaria->Banco.Codigo(), ida.Cedente.ContaBancaria->Banco.Codigo());
        EXPECT_EQ(volta.Cedente.Nome, Formatar(ida.Cedente.Nome, 30, true, ' ').trimmed());
        // Only the CNAB 240 answer returns the due date in a field of its own; the CNAB 400 ones
        // use it just as credit date.
        if (remessa.LayoutArquivo == laCNAB240) {
            EXPECT_EQ(volta.DataVencimento, ida.DataVencimento);
            EXPECT_EQ(volta.SeuNumero, Formatar(ida.SeuNumero, 11, false, '0'));
            EXPECT_EQ(volta.Sacado.Nome, Formatar(ida.Sacado.Nome, 40, true, ' ').trimmed());
            EXPECT_EQ(volta.Sacado.TipoInscricao, ida.Sacado.TipoInscricao);
        } else {
            // Expected with its trailing blanks, up to the 25 characters of the field.
            EXPECT_EQ(volta.SeuNumero, Formatar(ida.SeuNumero, 25, true, ' '));
        }
        if (GetParam().responder != responder104Cnab400) {  // that layout sends no values but the document's
            EXPECT_EQ(volta.ValorMoraJuros, ida.ValorMoraJuros);
            EXPECT_EQ(volta.ValorDesconto, ida.ValorDesconto);
            EXPECT_EQ(volta.ValorIOF, ida.ValorIOF);
            EXPECT_EQ(volta.ValorAbatimento, ida.ValorAbatimento);
        }
    }
}

// 341 and 653 share one responder since their layouts match. The last number is the width of
// NossoNumero in the return: 8 there, 10 for 104.
INSTANTIATE_TEST_SUITE_P(Bancos, IdaVolta,
                         ::testing::Values(Caso{"b341", lote341, responder341, 8},
                                           Caso{"b653", lote653, responder341, 8},
                                           Caso{"b104_240", lote104Cnab240, responder104Cnab240, 10},
                                           Caso{"b104_400", lote104Cnab400, responder104Cnab400, 10}),
                         [](const auto& info) { return std::string(info.param.nome); });
