// SMTP through libcurl against the loopback fake server: what arrives (sender,
// recipient, login, subject, body, attachment under its shown name), the TLS
// modes with verification, and the failures the caller must see.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "mail/Smtp.h"
#include "mail/tests/ServidorSmtpFalso.h"

namespace korva::mail::teste {
namespace {

// Gives each test a temporary folder with an attachment in it and a known SMTP configuration.
// Tests start from mensagem() and change only what they are about.
class Smtp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        // The name on disk differs from the name shown to the recipient, so confereMensagem can
        // tell if the real one leaks into the message.
        anexo = pasta.filePath("privado-123.pdf");
        QFile f(anexo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Control and non-ASCII bytes show whether the attachment survives as binary.
        f.write("%PDF-1.4\n\x01\x02\xff binary\n%%EOF\n");
        f.close();
        ConfiguracaoSmtp c;
        c.conexaoMs = 5000;
        c.totalMs = 10000;
        c.textoSimplesPermitido = true;
        DefineConfiguracaoSmtp(c);
    }
    // The configuration is set through free functions and not held by the fixture, so it is
    // restored for the next test.
    void TearDown() override { RestauraConfiguracaoSmtp(); }

    Mensagem mensagem(int porta) {
        Mensagem m;
        m.host = QStringLiteral("127.0.0.1");
        m.porta = porta;
        m.autentica = true;
        m.usuario = QStringLiteral("compras@frigorifico.com.br");
        m.senha = QStringLiteral("s3nh@-Secreta");
        m.de = m.usuario;
        m.para = {QStringLiteral("pecuarista@fazenda.com.br")};
        // The accented letter makes the subject need header encoding, which Cabecalho undoes.
        m.assunto = QStringLiteral("Referente à Ordem de Compra 12");
        m.corpo = QStringLiteral("Prezado Fornecedor \r\n\r\nSegue e-mail com o arquivo ORDEM_COMPRA.PDF anexado");
        m.anexos = {{anexo, QStringLiteral("ORDEM_COMPRA.PDF")}};
        return m;
    }
    // Call this before starting a StartTls server, which needs cert and chave. The certificate is
    // self-signed, so the same file also serves as the CA.
    void certificados() {
        ASSERT_TRUE(CriaCertificado(pasta.path(), &cert, &chave));
        auto c = configuracaoSmtp();
        c.arquivoCA = cert;
        c.textoSimplesPermitido = false;
        DefineConfiguracaoSmtp(c);
    }

    QTemporaryDir pasta;
    QString anexo, cert, chave;
};

// Compares a received message with what mensagem() builds. A failed ASSERT leaves only this
// function; the calling test goes on.
void confereMensagem(const Recebida& r, const QString& arquivo) {
    EXPECT_EQ(r.de, "compras@frigorifico.com.br");
    EXPECT_EQ(r.para, QStringList{"pecuarista@fazenda.com.br"});
    EXPECT_EQ(r.usuario, "compras@frigorifico.com.br");
    EXPECT_EQ(r.senha, "s3nh@-Secreta");
    EXPECT_EQ(Cabecalho(r.dados, "Subject"), "Referente à Ordem de Compra 12");
    const auto partes = PartesMime(r.dados);
    // Text first, then the attachment. The count must hold before the parts are indexed.
    ASSERT_EQ(partes.size(), 2u) << r.dados.toStdString();
    EXPECT_EQ(QString::fromUtf8(partes[0].conteudo),
              "Prezado Fornecedor \r\n\r\nSegue e-mail com o arquivo ORDEM_COMPRA.PDF anexado");
    EXPECT_TRUE(partes[1].cabecalho.contains("filename=\"ORDEM_COMPRA.PDF\"")) << partes[1].cabecalho.toStdString();
    EXPECT_TRUE(partes[1].cabecalho.contains("application/pdf"));
    // Searches the whole message, headers included, for the name on disk.
    EXPECT_FALSE(r.dados.contains("privado-123"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // PartesMime trims the content, so the file, which ends in a line break, is trimmed too.
    EXPECT_EQ(partes[1].conteudo, f.readAll().trimmed());
}

TEST_F(Smtp, PlainServerReceivesLoginSubjectBodyAndNamedAttachment) {
    ServidorSmtpFalso s;
    // An empty string means success; a failure comes back as its text.
    EXPECT_EQ(Envia(mensagem(s.porta())), "");
    const auto r = s.recebidas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].tls);
    confereMensagem(r[0], anexo);
}

TEST_F(Smtp, TlsModesAreVerifiedAndCarryTheMessage) {
    certificados();
    {
        ServidorSmtpFalso s(ModoTls::StartTls, cert, chave);
        EXPECT_EQ(Envia(mensagem(s.porta())), "");
        const auto r = s.recebidas();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_TRUE(r[0].tls);
        confereMensagem(r[0], anexo);
    }
    {
        // A server the CA bundle does not vouch for is refused before any login.
        auto c = configuracaoSmtp();
        // The server presents the same certificate as in the block above, so the missing CA is the
        // only difference.
        c.arquivoCA = QString();
        DefineConfiguracaoSmtp(c);
        ServidorSmtpFalso s(ModoTls::StartTls, cert, chave);
        EXPECT_NE(Envia(mensagem(s.porta())), "");
        // The server records a message only after DATA, so an empty list shows that none was
        // delivered.
        EXPECT_TRUE(s.recebidas().empty());
    }
}

TEST_F(Smtp, FailuresComeBackAsTextWithoutThePassword) {
    {
        // Plain SMTP is refused when TLS is required by the message.
        ServidorSmtpFalso s;
        auto m = mensagem(s.porta());
        // This server runs with ModoTls::Nenhum and never offers STARTTLS, so the demand cannot be
        // met.
        m.seguro = true;
        EXPECT_NE(Envia(m), "");
        EXPECT_TRUE(s.recebidas().empty());
    }
    {
        ServidorSmtpFalso s;
        s.respostaAuth = "535 5.7.8 Authentication failed";
        const QString erro = Envia(mensagem(s.porta()));
        EXPECT_NE(erro, "");
        // Looks for just the start of the password, so a partly shown one fails as well.
        EXPECT_FALSE(erro.contains("s3nh@"));
        EXPECT_TRUE(s.recebidas().empty());
    }
    {
        ServidorSmtpFalso s;
        // The code does not begin with 2, so the server refuses the message after receiving it in
        // full.
        s.respostaDados = "554 5.7.1 Message rejected";
        EXPECT_NE(Envia(mensagem(s.porta())), "");
    }
    {
        // No server is started here. The expected text shows that the missing file is what gets
        // reported, not a failed connection.
        auto m = mensagem(1);
        m.anexos = {{pasta.filePath("nao-existe.pdf"), "ORDEM_COMPRA.PDF"}};
        EXPECT_TRUE(Envia(m).startsWith("Anexo não encontrado"));
    }
}

// The message still carries a user and password; only the flag is off, so empty fields at the
// server show that the flag alone holds them back.
TEST_F(Smtp, WithoutLoginNoCredentialsAreSent) {
    ServidorSmtpFalso s;
    auto m = mensagem(s.porta());
    m.autentica = false;
    EXPECT_EQ(Envia(m), "");
    const auto r = s.recebidas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].usuario, "");
    EXPECT_EQ(r[0].senha, "");
}

}  // namespace
}  // namespace korva::mail::teste
