/*
 * Keeps the attachment rows of one title payable in a cached dataset, stores a picked file's bytes
 * apart from them, and opens a stored file through a temporary copy. The constructor sets up the
 * SQL and the events, and Abre loads the rows of the current title. New rows get their keys in
 * afterInsert, and beforePost refuses incomplete ones. GravaArquivo updates the row by its key, so
 * the row must already be in the table by then.
 */
#include "titles/AnexosTitulo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "frame/Excecoes.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::Value;
using namespace korva::frame;

// Only a reference to the title's dataset is kept, so that dataset must outlive this object. The
// event handlers capture `this`, which ties them to this very instance.
AnexosTitulo::AnexosTitulo(Dataset& titulo) : titulo_(titulo) {
    auto& q = Q_TituloPagarAnexos;
    q.SetDatabaseName("Data_Base");
    // ARQUIVO is left out of the list and of the insert and update below, so file contents travel
    // only in GravaArquivo and AbreArquivoAnexo.
    q.SQL().setText(
        "SELECT /*PRG #4044*/ ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO\n"
        "FROM KORVA_FIN.TITULO_PAGAR_ANEXOS\n"
        "WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        "ORDER BY ID_TITULO_PAGAR_ANEXOS");
    q.SetCachedUpdates(true);
    q.UpdateObject().InsertSQL().setText(
        "INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, "
        "NOME_ARQUIVO) VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)");
    // The OLD_ parameter carries the key as it was before the edit, which is what finds the stored
    // row.
    q.UpdateObject().ModifySQL().setText(
        "UPDATE KORVA_FIN.TITULO_PAGAR_ANEXOS SET ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS, "
        "SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO "
        "WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS");
    q.UpdateObject().DeleteSQL().setText(
        "DELETE FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS");
    q.AfterInsert = [this](Dataset&) { afterInsert(); };
    q.BeforePost = [this](Dataset&) { beforePost(); };
}

void AnexosTitulo::Abre() {
    Q_TituloPagarAnexos.Close();
    Q_TituloPagarAnexos.ParamByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(titulo_.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_TituloPagarAnexos.Open();
}

// The key is drawn at insert time, not at post, so GravaArquivo can later address the same row by
// it.
void AnexosTitulo::afterInsert() {
    Q_TituloPagarAnexos.FieldByName("ID_TITULO_PAGAR_ANEXOS")
        .SetValue(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_TITULO_PAGAR_ANEXOS")));
    Q_TituloPagarAnexos.FieldByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(titulo_.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
}

// Text made only of blanks counts as missing. The file is checked first, so with both fields empty
// only the file message appears.
void AnexosTitulo::beforePost() {
    auto vazio = [&](const char* c) {
        return QString::fromStdString(Q_TituloPagarAnexos.FieldByName(c).AsString()).trimmed().isEmpty();
    };
    auto recusa = [](const QString& texto) {
        korva::ui::Message m;
        m.text = texto;
        m.icon = korva::ui::Icon::Error;
        korva::ui::service().message(m);
        throw korva::Abort();
    };
    if (vazio("NOME_ARQUIVO"))
        recusa(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."));
    if (vazio("DESCRICAO"))
        recusa(QStringLiteral(
            "OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."));
}

void AnexosTitulo::GravaArquivo() {
    if (arquivoAnexado.isEmpty()) return;
    QFile f(arquivoAnexado);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(arquivoAnexado, f.errorString()));
    const QByteArray bytes = f.readAll();
    // readAll returns whatever it managed to read, so a failure midway looks like a shorter file
    // unless the error is checked before storing.
    if (f.error() != QFileDevice::NoError)
        throw Erro(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(arquivoAnexado, f.errorString()));
    korva::db::Blob blob(bytes.begin(), bytes.end());
    // The key comes from the current row: the dataset must still stand on the row the file was
    // picked for.
    ConexaoDataBase().execute(
        "UPDATE KORVA_FIN.TITULO_PAGAR_ANEXOS\n   SET ARQUIVO = :ARQUIVO\nWHERE ID_TITULO_PAGAR_ANEXOS = "
        ":ID_TITULO_PAGAR_ANEXOS",
        {{"ARQUIVO", Value(std::move(blob))},
         {"ID_TITULO_PAGAR_ANEXOS", Q_TituloPagarAnexos.FieldByName("ID_TITULO_PAGAR_ANEXOS").Value()}});
    // Reached only after the update succeeded; when it throws, the pick is kept.
    arquivoAnexado.clear();
}

// Backslashes are turned first so that Windows paths split on any platform. "a/" leaves an empty
// last part and ".." would name the parent folder, so both give "anexo".
QString NomeArquivoAnexo(const QString& nomeArmazenado) {
    QString nome = nomeArmazenado;
    nome.replace('\\', '/');
    nome = nome.section('/', -1).trimmed();
    if (nome.isEmpty() || nome == "." || nome == "..") nome = QStringLiteral("anexo");
    return nome;
}

// Columns are read by position: name first, bytes second. Without a row it returns an empty string
// and opens nothing.
QString AbreArquivoAnexo(const std::string& sql, const korva::db::Params& params) {
    auto c = ConexaoDataBase().query(sql, params);
    if (!c.next()) return {};
    const QString nome =
        NomeArquivoAnexo(c.value(0).isNull() ? QString() : QString::fromStdString(c.value(0).toText()));
    // A folder of its own for each opening: files of the same name never meet,
    // and nobody else can swap the file before the program reads it.
    QTemporaryDir pasta(QDir(QDir::tempPath()).filePath(QStringLiteral("korva-anexo-XXXXXX")));
    if (!pasta.isValid()) throw Erro(QStringLiteral("Não foi possível criar a pasta temporária do anexo."));
    // The opened program reads the file after this function returns, so the folder must not vanish
    // with `pasta`.
    pasta.setAutoRemove(false);
    const QString caminho = QDir(pasta.path()).filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, f.errorString()));
    const Value arquivo = c.value(1);
    // A null ARQUIVO still produces a file, an empty one, and it is opened all the same.
    if (!arquivo.isNull()) {
        const auto& b = arquivo.toBlob();
        if (f.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size())) !=
            static_cast<qint64>(b.size()))
            throw Erro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, f.errorString()));
    }
    // Closing flushes the buffered bytes and releases the file before another program gets it.
    f.close();
    korva::ui::service().openWithShell(caminho);
    return caminho;
}

}  // namespace korva::payables
