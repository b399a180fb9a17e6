/*
 * Decides what the signature-card panel shows and opens the card file. Both public routines that
 * reach the database run the same query and use its first row, the latest card. The opening path
 * goes from the stored name through NomeArquivoCartao to a file in a private temporary folder,
 * which is then handed to the desktop's viewer. A missing card or an unusable name ends in a
 * message and an empty result, while a failure in writing or opening the file is thrown as Erro.
 */
#include "purchase/advances/CartaoAssinatura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "frame/Excecoes.h"
#include "frame/shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::purchase {

using korva::db::Value;
using korva::frame::ConexaoDataBase;

namespace {

const QColor kVermelho(255, 0, 0);
const QColor kVerde(0, 185, 0);

// Newest card first, with the id breaking ties between equal inclusion dates. The callers read by
// position: 0 is the validity, 1 the file name, 2 the content.
const char* const kUltimoCartao =
    "SELECT /*PRG# 3362*/ A.DATA_VIGENCIA, A.CARTAO_ASSINATURA_NOME, A.CARTAO_ASSINATURA_ARQUIVO\n"
    "  FROM KORVA_PEC.PECUARISTA_ASSINATURA A\n"
    "  JOIN KORVA_PEC.PECUARISTA P ON P.ID_PECUARISTA = A.ID_PECUARISTA\n"
    " WHERE P.ID_ENTIDADE = :id_entidade_proprietario\n"
    " ORDER BY A.DATA_INCLUSAO DESC, A.ID_PECUARISTA_ASSINATURA DESC";

// A folder of this process only (mode 0700), kept after the call: the
// viewer opens the file after we return.
QString pastaPrivada() {
    static std::unique_ptr<QTemporaryDir> pasta;
    // The folder is reused for the life of the process and made again if it was deleted meanwhile
    // or the temporary path has changed.
    if (!pasta || !pasta->isValid() || !QDir(pasta->path()).exists() || !pasta->path().startsWith(QDir::tempPath())) {
        pasta = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/MORVELAN-XXXXXX"));
        // Neither replacing this object nor ending the program deletes the folder, so a viewer
        // still open keeps its file.
        pasta->setAutoRemove(false);
    }
    if (!pasta->isValid()) throw korva::frame::Erro(QStringLiteral("pasta temporária indisponível"));
    return pasta->path();
}

}  // namespace

PainelCartao EstadoCartaoAssinatura(int exige, const Value& idEntidade, const PainelCartao& anterior,
                                    const QDate& hoje) {
    // Colour and text are carried over from the previous state, but the button is earned again on
    // each call: just the last branch, a valid card, turns it on.
    PainelCartao p = anterior;
    p.botaoVisivel = false;
    p.painelVisivel = exige == 1;
    if (idEntidade.isNull() || exige != 1) return p;
    auto c = ConexaoDataBase().query(kUltimoCartao, {{"id_entidade_proprietario", idEntidade}});
    if (!c.next()) {
        p.cor = kVermelho;
        p.texto = QStringLiteral("Cartão de Assinatura não Anexado no Cadastro de Pecuarista");
        return p;
    }
    const Value vigencia = c.value(0);
    // Whole days are compared: a card valid to the 10th is still green on the 10th and turns red
    // on the 11th. A card without a validity date does not expire.
    if (!vigencia.isNull() && vigencia.toDateTime().toQDateTime().date() < hoje) {
        p.cor = kVermelho;
        p.texto = QStringLiteral("Cartão de Assinatura Expirado em ") +
                  vigencia.toDateTime().toQDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        return p;
    }
    p.cor = kVerde;
    p.texto = QStringLiteral("Cartão de Assinatura Anexado");
    p.botaoVisivel = true;
    return p;
}

// Reduces a stored path to a plain file name. For example "C:\docs\card.PDF" becomes
// "C:/docs/card.PDF", then "card.PDF", and passes because the extension is compared in lower case.
// "card.pdf.exe" is refused, since the last suffix is what counts, and a path ending in a slash
// leaves an empty name.
QString NomeArquivoCartao(const QString& nomeGravado) {
    static const QStringList permitidas{"pdf", "png",  "jpg", "jpeg", "bmp", "gif",
                                        "tif", "tiff", "doc", "docx", "odt", "webp"};
    QString nome = nomeGravado;
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nome = nome.section(QLatin1Char('/'), -1).trimmed();
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('.')) || nome.contains(QStringLiteral("..")) ||
        nome.contains(QLatin1Char(':')) || nome.contains(QChar(0)))
        return {};
    const QString ext = QFileInfo(nome).suffix().toLower();
    if (!permitidas.contains(ext)) return {};
    return nome;
}

QString AbreCartaoAssinatura(const Value& idEntidade) {
    auto c = ConexaoDataBase().query(kUltimoCartao, {{"id_entidade_proprietario", idEntidade}});
    const bool tem = c.next();
    const QString gravado = tem ? c.value(1).toQString() : QString();
    if (gravado.trimmed().isEmpty()) {
        ui::info(QStringLiteral("Cartão de Assinatura não Anexado! Verifique."));
        return {};
    }
    const QString nome = NomeArquivoCartao(gravado);
    if (nome.isEmpty()) {
        ui::info(QStringLiteral("Cartão de Assinatura com nome de arquivo inválido! Verifique."));
        return {};
    }
    try {
        const QString caminho = QDir(pastaPrivada()).filePath(nome);
        QFile f(caminho);
        QFile::remove(caminho);  // overwrite; never follow a link left in its place
        // NewOnly makes the open fail if the name still exists, so opening the same card twice
        // depends on the remove just before.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::NewOnly))
            throw korva::frame::Erro(f.errorString());
        const Value conteudo = c.value(2);
        const auto& blob = conteudo.isNull() ? db::Blob{} : conteudo.toBlob();
        if (f.write(reinterpret_cast<const char*>(blob.data()), static_cast<qint64>(blob.size())) !=
            static_cast<qint64>(blob.size()))
            throw korva::frame::Erro(f.errorString());
        // Closed before the viewer starts, so that buffered bytes are already in the file it
        // reads.
        f.close();
        if (!ui::service().openWithShell(caminho)) throw korva::frame::Erro(QStringLiteral("nenhum visualizador"));
        return caminho;
    } catch (const std::exception& e) {
        throw korva::frame::Erro(QStringLiteral("Erro ao Carregar o Cartão de Assinatura!") +
                                 QString::fromUtf8(e.what()));
    }
}

}  // namespace korva::purchase
