/*
 * Reads and writes the tests' files as raw bytes, cuts and joins their lines on CR LF, and fills a
 * TbsCobranca with fixed titles for banks 341, 653 and 104. Each batch function fills one local
 * TbsTitulo, adds it to c.Titulos, then edits the same object for the next title. A field that is
 * not assigned again therefore keeps the previous title's value, so the order of the assignments
 * and of the Add calls decides what each title holds.
 */
#pragma once
// Shared helpers of the remittance, return and report tests.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "bankslips/bsCobranca.h"
#include "bankslips/tests/TesteApoio.h"

namespace korva::bankslips::teste {

// A fixture file of bankslips/tests/data (embedded through dados.qrc).
inline QString dados(const char* nome) { return QStringLiteral(":/bankslips/data/") + QString::fromLatin1(nome); }

// A failed open is recorded without leaving the function, because a fatal assertion needs a void
// return type. readAll then gives an empty array, and the caller goes on with that.
inline QByteArray bytes(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << caminho.toStdString();
    return f.readAll();
}

// ASSERT_TRUE works here because the return type is void. On a failed open it leaves this function
// only, and the caller runs on. Truncate drops earlier content, and f closes the file when it goes
// out of scope.
inline void gravar(const QString& caminho, const QByteArray& b) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// The lines of a CR LF file as written (no decoding beyond Latin-1).
inline QStringList linhasCRLF(const QByteArray& b) {
    // Latin-1 maps one byte to one character, so a column in a line is also a byte offset in that
    // line.
    QStringList r = QString::fromLatin1(b).split(QStringLiteral("\r\n"));
    // A closing CR LF leaves an empty last piece: "A\r\nB\r\n" splits into "A", "B" and "". Just
    // that one piece is dropped, so a blank line before it stays in the list. An empty input ends
    // as an empty list.
    if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    return r;
}

// The last line gets its CR LF too, so this undoes linhasCRLF for a file that ended in CR LF; a
// file without the final pair would gain one. The lines have to stay within Latin-1 to come back
// unchanged.
inline QByteArray juntarCRLF(const QStringList& linhas) {
    QByteArray b;
    for (const QString& l : linhas) b += l.toLatin1() + "\r\n";
    return b;
}

// The parse result is dereferenced at once, so texto has to be a literal that parses. The decimal
// mark is a comma, as in "1234,56".
inline korva::Money reais(const char* texto) { return *korva::Money::parse(texto); }

// The beneficiary of most fixtures.
inline void cedentePadrao(TbsTitulo& t, const char* banco) {
    t.Cedente.Nome = QStringLiteral("Frigorífico Boi Gordo Ltda");
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000195");
    t.Cedente.ContaBancaria->Banco.SetCodigo(QString::fromLatin1(banco));
}

// Assigns each payer field it is given, so a second call on the same title replaces the previous
// payer, and "" clears a field. The const char* arguments are read as Latin-1 and should stay
// ASCII: an accented letter in UTF-8 source would become two characters. Texts with accents go
// through the QString parameters.
inline void sacado(TbsTitulo& t, TTipoInscricao tipo, const char* numero, const QString& nome, const QString& rua,
                   const char* num, const char* complemento, const QString& bairro, const char* cep,
                   const QString& cidade, const char* uf) {
    t.Sacado.TipoInscricao = tipo;
    t.Sacado.NumeroCPFCGC = QString::fromLatin1(numero);
    t.Sacado.Nome = nome;
    t.Sacado.Endereco->Rua = rua;
    t.Sacado.Endereco->Numero = QString::fromLatin1(num);
    t.Sacado.Endereco->Complemento = QString::fromLatin1(complemento);
    t.Sacado.Endereco->Bairro = bairro;
    t.Sacado.Endereco->CEP = QString::fromLatin1(cep);
    t.Sacado.Endereco->Cidade = cidade;
    t.Sacado.Endereco->Estado = QString::fromLatin1(uf);
}

// The batches of the golden remittance files (data/remessa_*.rem).
inline void lote341(TbsCobranca& c) {
    c.DataArquivo = QDateTime(QDate(2026, 3, 15), QTime(10, 30));
    TbsTitulo t;
    cedentePadrao(t, "341");
    auto& cb = *t.Cedente.ContaBancaria;
    cb.CodigoAgencia = "0123";
    cb.NumeroConta = "45678";
    cb.DigitoConta = "9";

    t.SeuNumero = "OC-1001";
    t.NossoNumero = "12345678";
    t.Carteira = "109";
    t.NumeroDocumento = "NF 555";
    t.DataVencimento = QDate(2026, 4, 10);
    t.ValorDocumento = reais("1234,56");
    t.EspecieDocumento = edDuplicataMercantil;
    t.DataDocumento = QDate(2026, 3, 15);
    t.ValorMoraJuros = reais("0,41");
    t.DataDesconto = QDate(2026, 4, 5);
    t.ValorDesconto = reais("10");
    sacado(t, tiPessoaFisica, "12345678901", "José da Silva Júnior", "Rua das Palmeiras", "120", "Fundos",
           "Setor Oeste", "74110010", "Goiânia", "GO");
    c.Titulos.Add(t);

    // Second title on the same object: the beneficiary, the account and portfolio "109" stay from
    // the first one.
    t.TipoOcorrencia = toRemessaBaixar;
    t.SeuNumero = "OC-1002";
    t.NossoNumero = "0000012345";  // ten digits: the last eight are written
    t.NumeroDocumento = "NF 556";
    t.DataVencimento = QDate(2026, 5, 1);
    t.ValorDocumento = reais("99999,99");
    t.EspecieDocumento = edRecibo;
    t.AceiteDocumento = adSim;
    t.DataDocumento = QDate(2026, 3, 16);
    // Without these three resets the first title's 0,41 of interest and its discount of 10 with
    // its date would carry over.
    t.ValorMoraJuros = {};
    t.DataDesconto = {};
    t.ValorDesconto = {};
    t.ValorIOF = reais("1,23");
    t.ValorAbatimento = reais("50");
    // The irregular payer: a name of 48 characters, a house number that is not numeric, no
    // complement and a postal code of four digits.
    sacado(t, tiPessoaJuridica, "98765432000110", "Agropecuária Vale Verde S/A Comércio e Indústria",
           "Rodovia GO-060 Km 12", "s/n", "", "Zona Rural", "7560", "Trindade", "GO");
    c.Titulos.Add(t);

    // The third title goes to the ends of the field lengths: a title number of 28 characters, an
    // own number and a portfolio of one digit, and an empty document number.
    t.TipoOcorrencia = toRemessaProtestar;
    t.SeuNumero = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12";
    t.NossoNumero = "7";
    t.Carteira = "9";
    t.NumeroDocumento = "";
    t.DataVencimento = QDate(2026, 6, 30);
    t.ValorDocumento = reais("10,125");  // half a cent: rounded away from zero
    t.EspecieDocumento = edFatura;
    t.AceiteDocumento = adNao;
    t.DataDocumento = {};
    // Takes back the 1,23 and the 50 given to the second title.
    t.ValorIOF = {};
    t.ValorAbatimento = {};
    sacado(t, tiOutro, "123", "Maria", "", "", "", "", "", "", "");
    c.Titulos.Add(t);
}

// Leaves c.DataArquivo alone, unlike the batches of 341 and 104, so the file date is whatever c
// already holds.
inline void lote653(TbsCobranca& c) {
    TbsTitulo t;
    t.Cedente.Nome = "Cooperativa de Pecuaristas";
    t.Cedente.TipoInscricao = tiPessoaFisica;
    t.Cedente.NumeroCPFCGC = "987654321";
    auto& cb = *t.Cedente.ContaBancaria;
    cb.Banco.SetCodigo("653");
    cb.CodigoAgencia = "4321";
    cb.NumeroConta = "123456";
    cb.DigitoConta = "x";
    t.TipoOcorrencia = toRemessaAlterarVencimento;
    t.SeuNumero = "77";
    t.NossoNumero = "555";
    t.Carteira = "121";
    t.NumeroDocumento = "D-77";
    t.DataVencimento = QDate(2026, 12, 31);
    t.ValorDocumento = reais("2500");
    t.EspecieDocumento = edLetraCambio;
    t.DataDocumento = QDate(2026, 2, 1);
    sacado(t, tiPessoaJuridica, "11222333000181", "Laticínios Serra Azul Ltda", "Av Brasil", "1500", "Sala 3", "Centro",
           "38400100", "Uberlândia", "MG");
    c.Titulos.Add(t);
    // Portfolio "121" and the document date of 1 February 2026 are not assigned again and apply to
    // this title as well.
    t.TipoOcorrencia = toRemessaCancelarInstrucaoProtesto;
    t.SeuNumero = "78";
    t.NossoNumero = "556";
    t.NumeroDocumento = "D-78";
    t.DataVencimento = QDate(2027, 1, 15);
    t.ValorDocumento = reais("0,01");
    t.EspecieDocumento = edDuplicataMercantil;
    sacado(t, tiPessoaFisica, "98765432100", "Ana Paula", "R 7", "45", "", "", "01310000", "São Paulo", "SP");
    c.Titulos.Add(t);
}

// The beneficiary of bank 104's files.
inline void cedente104(TbsTitulo& t) {
    // cedentePadrao goes first, as it sets the name, the registration and the bank; only the
    // agreement and account data are added here.
    cedentePadrao(t, "104");
    t.Cedente.CodigoCedente = "123456";
    auto& cb = *t.Cedente.ContaBancaria;
    cb.CodigoAgencia = "1234";
    cb.DigitoAgencia = "5";
    cb.NumeroConta = "98766";
    cb.DigitoConta = "4";
}

inline void lote104Cnab240(TbsCobranca& c) {
    c.LayoutArquivo = laCNAB240;
    c.NumeroArquivo = 7;
    c.DataArquivo = QDateTime(QDate(2026, 3, 15), QTime(10, 30, 45));
    TbsTitulo t;
    cedente104(t);
    t.NossoNumero = "12345";
    t.SeuNumero = "1001";
    t.DataVencimento = QDate(2026, 4, 10);
    t.ValorDocumento = reais("1234,56");
    t.EspecieDocumento = edDuplicataMercantil;
    t.DataDocumento = QDate(2026, 3, 15);
    t.ValorMoraJuros = reais("1,50");
    t.DataMoraJuros = QDate(2026, 4, 11);
    // Five days after the due date of 10 April, where the second title's date falls ten days
    // before its own.
    t.DataProtesto = QDate(2026, 4, 15);
    sacado(t, tiPessoaFisica, "12345678901", "José da Silva Júnior", "Rua das Palmeiras", "120", "Fundos",
           "Setor Oeste", "74110010", "Goiânia", "GO");
    c.Titulos.Add(t);

    t.TipoOcorrencia = toRemessaConcederDesconto;
    t.NossoNumero = "67890";
    t.EmissaoBoleto = ebBancoReemite;
    t.SeuNumero = "1002";
    t.DataVencimento = QDate(2026, 5, 20);
    t.ValorDocumento = reais("500");
    t.EspecieDocumento = edFatura;
    t.AceiteDocumento = adSim;
    t.DataDocumento = QDate(2026, 3, 16);
    // Only the amount is cleared: DataMoraJuros still holds 11 April from the first title, so this
    // title has an interest date without interest.
    t.ValorMoraJuros = {};
    // DataDesconto is not set anywhere in this batch, so this is a discount without a date.
    t.ValorDesconto = reais("25");
    t.ValorIOF = reais("0,38");
    t.ValorAbatimento = reais("10");
    t.DataProtesto = QDate(2026, 5, 10);  // before the due date: no protest
    t.DataBaixa = QDate(2026, 6, 19);     // 30 days after it
    sacado(t, tiOutro, "555", "Maria", "", "", "", "", "", "", "");
    c.Titulos.Add(t);
}

inline void lote104Cnab400(TbsCobranca& c) {
    c.LayoutArquivo = laCNAB400;
    c.NumeroArquivo = 12;
    c.DataArquivo = QDateTime(QDate(2026, 3, 15), QTime(8, 0));
    TbsTitulo t;
    cedente104(t);
    // Command, kind, acceptance and the extra values are not written by this
    // layout: the golden file carries "01", "09", "N" and zeros.
    t.TipoOcorrencia = toRemessaBaixar;
    // The values from here to ValorAbatimento are set once and not cleared later, so both titles
    // carry them.
    t.EspecieDocumento = edFatura;
    t.AceiteDocumento = adSim;
    t.ValorMoraJuros = reais("5");
    t.ValorDesconto = reais("2");
    t.DataDesconto = QDate(2026, 4, 1);
    t.ValorIOF = reais("0,5");
    t.ValorAbatimento = reais("1");
    t.SeuNumero = "1001";
    t.NossoNumero = "9000000001";
    t.Instrucoes = QStringList{"Não receber após vencimento", "Juros de 1% ao dia"};
    t.Carteira = "1";
    t.DataVencimento = QDate(2026, 4, 10);
    t.ValorDocumento = reais("1234,56");
    t.DataDocumento = QDate(2026, 3, 15);
    sacado(t, tiPessoaFisica, "12345678901", "José da Silva Júnior", "Rua das Palmeiras", "120", "Fundos",
           "Setor Oeste", "74110010", "Goiânia", "GO");
    c.Titulos.Add(t);
    t.SeuNumero = "1002";
    t.NossoNumero = "9000000002";
    // Only the first title has instruction lines; without this call its two lines would carry
    // over.
    t.Instrucoes.clear();
    t.DataVencimento = QDate(2026, 5, 20);
    t.ValorDocumento = reais("500");
    t.DataDocumento = QDate(2026, 3, 16);
    sacado(t, tiPessoaJuridica, "98765432000110", "Agropecuária Vale Verde S/A Comércio e Indústria",
           "Rodovia GO-060 Km 12", "s/n", "", "Zona Rural", "7560", "Trindade", "GO");
    c.Titulos.Add(t);
}

}  // namespace korva::bankslips::teste
