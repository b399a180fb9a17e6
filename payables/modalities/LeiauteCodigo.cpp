/*
 * Cuts a slip code into column values by configured slices, and builds the SQL that shows those
 * fields in a grid. DivideCodigo first measures the layout with PosicaoMaxima, refuses a code that
 * is too short, then gathers the slices by column. Amounts pass through FormataZeroDecimais. The
 * functions keep no state and touch no dataset; the caller writes the result.
 */
#include "modalities/LeiauteCodigo.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace korva::payables {

// Positions count from 1, so a slice at 10 with length 5 ends at 14. An empty layout gives 0.
int PosicaoMaxima(const std::vector<CampoLeiaute>& campos) {
    int m = 0;
    for (const auto& c : campos) m = std::max(m, c.posicao + c.tamanho - 1);
    return m;
}

QString SqlGradeBoleto(const QString& modelo, const std::vector<CampoGrade>& campos) {
    QStringList linhas;
    for (const auto& c : campos) {
        // An empty value becomes one space, so the quoted text in the statement is not empty.
        const std::pair<QString, QString> marcas[] = {
            {QStringLiteral("/*DESCRICAO_CAMPO*/"), c.descricao},
            {QStringLiteral("/*VALOR_CAMPO*/"), c.valor.isEmpty() ? QStringLiteral(" ") : c.valor},
            {QStringLiteral("/*NOME_CAMPO*/"), c.nomeCampo}};
        // One pass over the template, so a value holding a mark is never replaced again.
        QString l;
        qsizetype i = 0;
        while (i < modelo.size()) {
            qsizetype melhor = -1;
            const std::pair<QString, QString>* marca = nullptr;
            // The mark nearest to the current position wins, so the template may hold the marks in
            // any order and more than once.
            for (const auto& m : marcas) {
                const qsizetype p = modelo.indexOf(m.first, i);
                if (p >= 0 && (melhor < 0 || p < melhor)) {
                    melhor = p;
                    marca = &m;
                }
            }
            if (!marca) {
                l += modelo.mid(i);
                break;
            }
            // Doubling the quote keeps the value inside its SQL literal: d'agua becomes d''agua.
            l += modelo.mid(i, melhor - i) + QString(marca->second).replace(u'\'', QStringLiteral("''"));
            i = melhor + marca->first.size();
        }
        linhas << l;
    }
    return linhas.join(QStringLiteral(" UNION ALL "));
}

// Rounds to two places, then strips the tail: 12.50 gives "12.5" and 100.00 gives "100". Stopping
// once the point is gone protects the zeros of the whole part.
QString FormataZeroDecimais(double valor) {
    QString t = QString::number(std::round(valor * 100.0) / 100.0, 'f', 2);
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.'))) {
        const bool ponto = t.endsWith(u'.');
        t.chop(1);
        if (ponto) break;
    }
    // A tiny negative such as -0.001 rounds to minus zero, which must not show its sign.
    if (t == QLatin1String("-0")) t = QStringLiteral("0");
    return t;
}

std::optional<Recusa> DivideCodigo(const QString& codigo, const std::vector<CampoLeiaute>& campos,
                                   const std::function<bool(const QString&)>& numerico,
                                   std::vector<ValorCampo>& resultado) {
    resultado.clear();
    if (campos.empty()) return std::nullopt;
    const int maxima = PosicaoMaxima(campos);
    // Only a shorter code is refused; characters beyond the last slice are ignored.
    if (codigo.size() < maxima)
        return Recusa{Recusa::Icone::Erro,
                      QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a "
                                     "parametrização desse banco!\rExistem campos parametrizados que vão até a "
                                     "posição %1 e o código de barras informado possui apenas %2 posições.")
                          .arg(maxima)
                          .arg(codigo.size())};
    for (const auto& c : campos) {
        const QString s = codigo.mid(c.posicao - 1, c.tamanho);
        auto it = std::find_if(resultado.begin(), resultado.end(), [&](const ValorCampo& v) {
            return v.nomeCampo.compare(c.nomeCampo, Qt::CaseInsensitive) == 0;
        });
        if (it == resultado.end()) {
            QString texto = s;
            // Ten digits 0000012345 become "123.45". Only the column's first slice is treated this
            // way.
            if (c.nomeCampo.compare(QLatin1String("VALOR_DOCUMENTO"), Qt::CaseInsensitive) == 0)
                texto = FormataZeroDecimais(s.toDouble() / 100.0);
            resultado.push_back({c.nomeCampo, texto});
        } else if (numerico(c.nomeCampo)) {
            // Reformatting drops leading zeros before the join: "0012" followed by "34" gives
            // "1234", while a text column would give "001234".
            it->texto = FormataZeroDecimais(it->texto.toDouble()) + s;
        } else {
            it->texto += s;
        }
    }
    return std::nullopt;
}

}  // namespace korva::payables
