/*
 * Checks the conversions between typed line and barcode, for collection codes and for bank slips,
 * on codes worked out by hand. A collection code is taken apart into four blocks, a value and a
 * due date, and the blocks are then joined back, so both directions are held to the same code.
 * Other tests feed in damaged or short input and look at the refusal returned and at what is left
 * in the record.
 */
#include <gtest/gtest.h>

#include "modalities/ConversoesCodigo.h"
#include "shared/RotinasTexto.h"
#include "tests/QStringPrint.h"

using namespace korva::payables;

namespace {

// Collection codes worked out by hand: value identifier 8 (modulus 11) with
// the due date at 20-27, and 6 (modulus 10) in segment 6 with it at 24-31.
const QString kMod11 = QStringLiteral("82820000001234500012026123100000000000000000");
// Digits 5 to 15 are the value in cents: 00000050000 here is 500.00, and 00000012345 above is
// 123.45.
const QString kMod10 = QStringLiteral("86620000005000012345678202701150000000000000");
// A bank slip: its typeable line and the barcode it stands for.
const QString kLinha = QStringLiteral("00190000090123456789701234567178910000000012345");
// The slip line's first three fields each end in a check digit that the barcode drops; the free
// digits 00000, 0123456789 and 0123456717 become positions 20 to 44.
const QString kBarra = QStringLiteral("00199100000000123450000001234567890123456717");

QString muda(QString s, int i) {
    // The next digit, with 9 turning into 0, differs from the old one in each case. `s` is a copy,
    // so the base code stays whole.
    s[i] = QChar(u'0' + (s[i].digitValue() + 1) % 10);
    return s;
}

}  // namespace

TEST(ConversoesCodigo, BreaksCollectionCodesIntoBlocksValueAndDueDate) {
    struct Caso {
        QString codigo;
        QStringList blocos;
        qint64 centavos;
        QDate vencimento;
    } casos[] = {
        {kMod11, {"828200000013", "234500012021", "612310000000", "000000000000"}, 12345, QDate(2026, 12, 31)},
        {kMod10, {"866200000051", "000012345674", "820270115000", "000000000000"}, 50000, QDate(2027, 1, 15)},
    };
    for (const auto& c : casos) {
        TCodBarFEBRABAN r;
        // Each block is 11 digits of the code and a check digit, 82820000001 and 3 for the first,
        // which makes 48 digits in all. The emission date lies before both due dates, so these are
        // kept.
        EXPECT_FALSE(PreencheCodBarFEBRABAN(c.codigo, QDate(2026, 1, 1), r).has_value()) << c.codigo.toStdString();
        EXPECT_EQ(r.codigoBarra, c.codigo);
        EXPECT_EQ(QStringList(
                      {r.linhaDigitavelBloco1, r.linhaDigitavelBloco2, r.linhaDigitavelBloco3, r.linhaDigitavelBloco4}),
                  c.blocos);
        EXPECT_EQ(r.linhaDigitavel().size(), 48);
        EXPECT_EQ(r.Valor, korva::Money::fromCents(c.centavos));
        EXPECT_EQ(r.DataVencimento, c.vencimento);
        // The blocks lead back to the code.
        EXPECT_EQ(CodigoBarrasDosBlocos(c.blocos[0], c.blocos[1], c.blocos[2], c.blocos[3]), c.codigo);
        for (const auto& b : c.blocos) EXPECT_TRUE(BlocoCobrancaValido(b, ModuloCobranca(c.codigo)));
    }
}

TEST(ConversoesCodigo, EveryOneDigitChangeIsRefusedAndLeavesTheRecordEmpty) {
    for (const QString& base : {kMod11, kMod10}) {
        for (int i = 0; i < 44; ++i) {
            TCodBarFEBRABAN r;
            // A value is put in first so that a cleared record can be told from one left as it
            // was.
            r.codigoBarra = QStringLiteral("antes");
            const auto recusa = PreencheCodBarFEBRABAN(muda(base, i), {}, r);
            ASSERT_TRUE(recusa.has_value()) << "position " << i + 1;
            EXPECT_EQ(recusa->texto, QStringLiteral("Atenção! Dígito Verificador não confere!"));
            EXPECT_TRUE(r.codigoBarra.isEmpty());
            EXPECT_TRUE(r.Valor.isZero());
        }
    }
}

TEST(ConversoesCodigo, OnlyFortyFourDigitsAreComputedOn) {
    const QString comprimento = QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
    // The last code has the right length but a letter in it, and gets the same message as the
    // others.
    for (const QString& codigo : {kMod11.left(43), kMod11 + u'0', QString(), kMod11.left(43) + u'x'}) {
        TCodBarFEBRABAN r;
        const auto recusa = PreencheCodBarFEBRABAN(codigo, {}, r);
        ASSERT_TRUE(recusa.has_value()) << codigo.toStdString();
        EXPECT_EQ(recusa->texto, comprimento);
        EXPECT_EQ(recusa->icone, Recusa::Icone::Erro);
    }
}

TEST(ConversoesCodigo, DueDateAgainstTheEmissionDate) {
    const QDate venc(2026, 12, 31);
    TCodBarFEBRABAN r;
    ASSERT_FALSE(PreencheCodBarFEBRABAN(kMod11, venc, r));
    EXPECT_EQ(r.DataVencimento, venc);  // emitted the same day: kept
    EXPECT_TRUE(CodBarPossuiVencimento(kMod11, venc));

    ASSERT_FALSE(PreencheCodBarFEBRABAN(kMod11, venc.addDays(1), r));
    EXPECT_FALSE(r.DataVencimento.isValid());  // due before the emission: dropped
    EXPECT_EQ(r.Valor, korva::Money::fromCents(12345));
    EXPECT_FALSE(CodBarPossuiVencimento(kMod11, venc.addDays(1)));

    // Month 13 does not parse; no due date, no message.
    QString mes13 = kMod11;
    mes13.replace(19, 8, QStringLiteral("20261301"));
    EXPECT_FALSE(VencimentoCodBar(mes13, {}).isValid());
    EXPECT_FALSE(CodBarPossuiVencimento(mes13, {}));
    EXPECT_FALSE(CodBarPossuiVencimento(kMod11.left(43), {}));
}

TEST(ConversoesCodigo, SlipLineBecomesItsBarcode) {
    const QString barra = LinhaDigitavelParaCodigoBarras(kLinha);
    EXPECT_EQ(barra, kBarra);
    EXPECT_TRUE(korva::frame::ValidaCodigoBarras(barra));
    EXPECT_EQ(barra.mid(4, 1), kLinha.mid(32, 1));  // the line's general digit in position 5
    // A short line gives what it has and never reads past its end.
    EXPECT_EQ(LinhaDigitavelParaCodigoBarras(QStringLiteral("00190")), QStringLiteral("00190"));
}

TEST(ConversoesCodigo, TypedBlocksAreJoinedOnlyWhenTheLineIsWhole) {
    // The last block is one digit short, 47 in all, so nothing is joined. A block of 11 digits has
    // no check digit and is refused as well.
    EXPECT_TRUE(CodigoBarrasDosBlocos("828200000013", "234500012021", "612310000000", "00000000000").isEmpty());
    EXPECT_FALSE(BlocoCobrancaValido("828200000014", 11));
    EXPECT_FALSE(BlocoCobrancaValido("82820000001", 11));
}
