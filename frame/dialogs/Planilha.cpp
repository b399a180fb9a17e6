/*
 * Writes a dataset's rows to a one-sheet xlsx file. The workbook is built in a temporary in the
 * destination's folder: a single pass over the rows writes each cell by its field's type and
 * records how wide the columns must become, and the widths are applied afterwards. Closing the
 * workbook produces the file and a rename puts it in place, so a failure before that leaves an
 * existing destination untouched. The pass moves the dataset's own cursor and ends at Eof.
 */
#include "dialogs/Planilha.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <vector>

#include "dialogs/CriterioFiltro.h"
#include "frame/Excecoes.h"

namespace korva::frame {

using korva::db::FieldType;

namespace {

enum class Celula { Texto, Numero, Logico, Data, Nada };

// Boolean and Blob are decided first, so the class ClasseDoCampo would give them has no influence;
// the remaining types follow that class, with text as the fallback.
Celula celulaDe(FieldType t) {
    if (t == FieldType::Boolean) return Celula::Logico;
    if (t == FieldType::Blob) return Celula::Nada;
    switch (ClasseDoCampo(t)) {
        case ClasseCampo::Numero:
            return Celula::Numero;
        case ClasseCampo::Data:
            return Celula::Data;
        case ClasseCampo::Texto:
            break;
    }
    return Celula::Texto;
}

// libxlsxwriter's own error text.
[[noreturn]] void falha(const char* etapa, lxw_error e) {
    throw Erro(QStringLiteral("Erro ao gravar a planilha (%1): %2").arg(etapa, lxw_strerror(e)));
}

// Owns the workbook while cells are being written. The destructor drops the result of the close,
// because it runs while another error is already on its way.
struct Livro {
    lxw_workbook* wb = nullptr;
    ~Livro() {
        if (wb) workbook_close(wb);  // only after a failure: the temporary is removed anyway
    }
};

}  // namespace

void EscrevePlanilha(korva::db::Dataset& q, const QString& caminho, const OpcoesPlanilha& opcoes) {
    const QFileInfo destino(caminho);
    // The same folder keeps the final rename within one file system. The X's become unique
    // characters, so "a.xlsx" gives a name like ".a.xlsx.Qw3rTy".
    QTemporaryFile temp(destino.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(destino.fileName())));
    if (!temp.open()) throw Erro(QStringLiteral("Não foi possível gravar em %1").arg(destino.absolutePath()));
    // Closing releases the handle but keeps the file and its name, which libxlsxwriter opens by
    // itself.
    temp.close();
    const QByteArray nomeTemp = QFile::encodeName(temp.fileName());

    // Declared after temp, so it is destroyed first: on an exception the workbook is closed before
    // the temporary is removed.
    Livro livro;
    livro.wb = workbook_new(nomeTemp.constData());
    if (!livro.wb) throw Erro(QStringLiteral("Não foi possível criar a planilha %1").arg(caminho));
    const QByteArray aba = opcoes.nomeAba.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(livro.wb, aba.constData());
    if (!ws) throw Erro(QStringLiteral("Nome de planilha inválido: %1").arg(opcoes.nomeAba));
    lxw_format* fData = workbook_add_format(livro.wb);
    format_set_num_format(fData, "dd/mm/yyyy");
    lxw_format* fDataHora = workbook_add_format(livro.wb);
    format_set_num_format(fDataHora, "dd/mm/yyyy hh:mm:ss");
    lxw_format* fHora = workbook_add_format(livro.wb);
    format_set_num_format(fHora, "hh:mm:ss");

    // Zero or a negative value takes all the fields; a positive one takes the leftmost ones, cut
    // to FieldCount().
    const int n = opcoes.colunas > 0 ? std::min(opcoes.colunas, q.FieldCount()) : q.FieldCount();
    std::vector<double> largura(static_cast<std::size_t>(n), LarguraPadraoColuna);
    std::vector<bool> mudou(static_cast<std::size_t>(n), false);
    // With folga 5, a value of 8 characters leaves 8.43 alone, one of 12 sets 17, a later one of
    // 16 changes nothing and one of 18 sets 23.
    auto cresce = [&](int c, qsizetype comprimento, int folga) {
        auto& l = largura[static_cast<std::size_t>(c)];
        if (l < static_cast<double>(comprimento)) {
            l = static_cast<double>(comprimento + folga);
            mudou[static_cast<std::size_t>(c)] = true;
        }
    };
    auto escreveTexto = [&](lxw_row_t r, lxw_col_t c, const QString& t) {
        const QByteArray b = t.toUtf8();
        if (lxw_error e = worksheet_write_string(ws, r, c, b.constData(), nullptr)) falha("texto", e);
    };
    auto cabecalho = [&] {
        for (int c = 0; c < n; ++c) {
            const QString nome = QString::fromStdString(q.Fields(c).DisplayLabel());
            cresce(c, nome.size(), 3);
            escreveTexto(0, static_cast<lxw_col_t>(c), nome);
        }
    };
    // With this option the header exists even for an empty dataset; otherwise it waits for the
    // first row, and no rows give an empty sheet.
    if (opcoes.cabecalhoSemLinhas) cabecalho();

    lxw_row_t linha = 1;
    q.CheckBrowseMode();
    for (q.First(); !q.Eof(); q.Next(), ++linha) {
        if (linha == 1 && !opcoes.cabecalhoSemLinhas) cabecalho();
        for (int c = 0; c < n; ++c) {
            const korva::db::Field& f = q.Fields(c);
            const korva::db::Value v = f.Value();
            // A null leaves its cell unwritten and does not widen the column.
            if (v.isNull()) continue;
            cresce(c, f.DisplayText().size(), 5);
            const auto col = static_cast<lxw_col_t>(c);
            lxw_error e = LXW_NO_ERROR;
            switch (celulaDe(f.DataType())) {
                case Celula::Numero: {
                    // The integer 999999999999999 is written as a number, 1000000000000000 reaches
                    // the limit and becomes text. Values that are not integers stay numbers at any
                    // size.
                    const double d = v.toDouble();
                    // Beyond 15 digits a double would change the number: keep its text.
                    if (v.type() == korva::db::ValueType::Integer && std::fabs(d) >= 1e15)
                        escreveTexto(linha, col, QString::fromStdString(v.toText()));
                    else
                        e = worksheet_write_number(ws, linha, col, d, nullptr);
                    break;
                }
                case Celula::Logico:
                    e = worksheet_write_boolean(ws, linha, col, v.toInt() != 0, nullptr);
                    break;
                case Celula::Data: {
                    const korva::db::DateTime d = v.toDateTime();
                    // The seconds carry the milliseconds as a fraction: 5 s and 250 ms give 5.25.
                    lxw_datetime dt{d.year(), d.month(), d.day(), d.hour(), d.minute(), d.second() + d.msec() / 1000.0};
                    const bool soHora = f.DataType() == FieldType::Time;
                    const bool temHora = d.hour() || d.minute() || d.second();
                    // With the date zeroed libxlsxwriter stores just the fraction of a day, so
                    // 12:00 becomes 0.5.
                    if (soHora) dt.year = 0, dt.month = 0, dt.day = 0;
                    e = worksheet_write_datetime(ws, linha, col, &dt, soHora ? fHora : temHora ? fDataHora : fData);
                    break;
                }
                case Celula::Texto:
                    escreveTexto(linha, col, QString::fromStdString(v.toText()));
                    break;
                case Celula::Nada:
                    break;
            }
            // Text cells throw inside escreveTexto; this check serves the calls that assign e.
            if (e) falha("valor", e);
        }
    }
    for (int c = 0; c < n; ++c)
        if (mudou[static_cast<std::size_t>(c)])
            worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 largura[static_cast<std::size_t>(c)], nullptr);

    // workbook_close frees the workbook even when it reports an error, so the pointer is detached
    // first; otherwise the destructor would close it a second time.
    lxw_workbook* wb = livro.wb;
    livro.wb = nullptr;
    if (lxw_error e = workbook_close(wb)) falha("arquivo", e);
    // rename() replaces the old file in one step.
    if (std::rename(nomeTemp.constData(), QFile::encodeName(caminho).constData()) != 0)
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1").arg(caminho));
    // The temporary's name is gone after the rename, so there is nothing left for temp to remove.
    temp.setAutoRemove(false);
}

}  // namespace korva::frame
