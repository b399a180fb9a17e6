/*
 * Turns filter values typed by the user into SQL literals, and string lists into comma-separated
 * text and back. ClasseDoCampo reduces a field type to number, date or text, and
 * FormataValorFiltro formats one value for that class. FormataListaFiltro splits a typed list and
 * sends each item through the same formatter. Input that does not fit shows a message and throws
 * Abort, so no half-built condition is returned.
 */
#include "dialogs/CriterioFiltro.h"

#include <QDate>
#include <cmath>

#include "frame/Excecoes.h"
#include "ui/UiService.h"

namespace korva::frame {

using korva::db::FieldType;

namespace {

// Never returns, which lets the callers use the checked value right after the test.
[[noreturn]] void recusa(const QString& mensagem) {
    korva::ui::error(mensagem);
    throw korva::Abort();
}

QString numeroSql(const QString& texto, const QString& campo) {
    const auto n = korva::db::textToNumber(texto.toStdString());
    if (!n || !std::isfinite(*n))
        recusa(QStringLiteral("Número Inválido!\n\rO campo %1 aceita apenas números: %2").arg(campo, texto));
    const double v = *n;
    // Whole numbers below 1e15 are printed as integers, which fit qint64 exactly. Others get ten
    // decimals with trailing zeros cut: 2.5 becomes 2.5000000000 and then 2.5.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(static_cast<qint64>(v));
    QString s = QString::number(v, 'f', 10);
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
    return s;
}

QString dataSql(const QString& texto, const QString& mensagemData) {
    // Day comes before month: 5/3/2024 is 5 March and is written as 05/03/2024 inside TO_DATE.
    const QDate d = QDate::fromString(texto, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) recusa(mensagemData);
    return QStringLiteral("TO_DATE('%1', 'DD-MM-YYYY')").arg(d.toString(QStringLiteral("dd/MM/yyyy")));
}

}  // namespace

ClasseCampo ClasseDoCampo(FieldType tipo) {
    // A boolean field is compared as the number it is stored as.
    if (isNumeric(tipo) || tipo == FieldType::Boolean) return ClasseCampo::Numero;
    switch (tipo) {
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            return ClasseCampo::Data;
        default:
            return ClasseCampo::Texto;  // text, memo, and anything unknown: a literal is always safe
    }
}

// Doubles each single quote, so O'Brien becomes 'O''Brien' and cannot end the literal early.
QString LiteralTexto(const QString& texto) {
    QString t = texto;
    t.replace('\'', QLatin1String("''"));
    return '\'' + t + '\'';
}

QString FormataValorFiltro(ClasseCampo classe, const QString& texto, const QString& campo,
                           const QString& mensagemData) {
    switch (classe) {
        case ClasseCampo::Numero:
            return numeroSql(texto, campo);
        case ClasseCampo::Data:
            return dataSql(texto, mensagemData);
        case ClasseCampo::Texto:
            break;
    }
    return LiteralTexto(texto);
}

// Splits at commas outside single quotes and returns the items in parentheses. For text, 'A,B', c
// gives ('A,B','c'); for numbers, 1, 2,,3 gives (1,2,3).
QString FormataListaFiltro(ClasseCampo classe, const QString& lista, const QString& campo,
                           const QString& mensagemData) {
    QStringList itens;
    QString atual;
    bool aspas = false, citado = false;
    auto fecha = [&] {
        const QString item = citado ? atual : atual.trimmed();
        // An unquoted blank item is dropped, but a quoted empty one is kept as a value. Quoted
        // items also keep their outer spaces.
        if (!item.isEmpty() || citado) itens << FormataValorFiltro(classe, item, campo, mensagemData);
        atual.clear();
        citado = false;
    };
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QChar c = lista[i];
        if (aspas) {
            // Two quotes inside a quoted item stand for one, so the second is skipped and the item
            // goes on.
            if (c == '\'' && i + 1 < lista.size() && lista[i + 1] == '\'') {
                atual += c;
                ++i;
            } else if (c == '\'') {
                aspas = false;
            } else {
                atual += c;
            }
        } else if (c == '\'' && atual.trimmed().isEmpty() && !citado) {
            aspas = citado = true;
            atual.clear();
        } else if (c == ',') {
            fecha();
        } else if (!citado) {
            atual += c;
        } else if (!c.isSpace()) {
            // Text after a closing quote: the list is not what it seems.
            recusa(QStringLiteral("Lista Inválida!\n\rSepare os valores por vírgula: %1").arg(lista));
        }
    }
    // The list ended inside an open quote, so the last item has no certain end.
    if (aspas) recusa(QStringLiteral("Lista Inválida!\n\rSepare os valores por vírgula: %1").arg(lista));
    fecha();
    return '(' + itens.join(',') + ')';
}

std::vector<ParametroFiltro> ParametrosDe(korva::db::Dataset& q) {
    std::vector<ParametroFiltro> p;
    for (int i = 0; i < q.ParamCount(); ++i)
        p.push_back({q.Params(i).Value(), QString::fromStdString(q.Params(i).Name())});
    return p;
}

QString TextoVirgulas(const QStringList& itens) {
    QStringList partes;
    for (const QString& s : itens) {
        // An empty item is quoted as well, otherwise it would vanish when a list holding only that
        // item is read back.
        bool cita = s.isEmpty();
        for (QChar c : s)
            if (c.unicode() <= ' ' || c == '"' || c == ',') cita = true;
        if (cita) {
            QString q = s;
            q.replace('"', QLatin1String("\"\""));
            partes << '"' + q + '"';
        } else {
            partes << s;
        }
    }
    return partes.join(',');
}

// Reads what TextoVirgulas writes, but accepts blanks as separators too: a,b c gives three items.
// Two commas in a row give an empty item, while a trailing comma adds none.
QStringList ListaDeTextoVirgulas(const QString& texto) {
    QStringList itens;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    auto pulaBrancos = [&] {
        while (i < n && texto[i].unicode() <= ' ') ++i;
    };
    pulaBrancos();
    while (i < n) {
        QString item;
        if (texto[i] == '"') {
            ++i;
            while (i < n) {
                if (texto[i] == '"') {
                    // A doubled quote inside a quoted item yields one quote character; a single
                    // one closes the item.
                    if (i + 1 < n && texto[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += texto[i++];
            }
        } else {
            while (i < n && texto[i].unicode() > ' ' && texto[i] != ',') item += texto[i++];
        }
        itens << item;
        pulaBrancos();
        // At most one comma is consumed per item. An unquoted item can be empty only when it
        // stands at a comma, so the loop still advances.
        if (i < n && texto[i] == ',') {
            ++i;
            pulaBrancos();
        }
    }
    return itens;
}

}  // namespace korva::frame
