#pragma once
// Payment receipts of the titles register: the layout chosen by setting, one
// receipt per payee showing that payee's own payments, the amount in words,
// and the date dialog of the layouts that print the payments of one day.
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "forms/C_Filter.h"

namespace korva::report {
class Report;
class TableRowSource;
}  // namespace korva::report
namespace korva::widgets {
class CxDateEdit;
}

namespace korva::payables {

enum class LayoutRecibo { A, B, C, D, E, F };
// IMPRIME_RECIBO_PAGAR: "LAYOUT_B" to "LAYOUT_F"; anything else is A.
LayoutRecibo LayoutReciboDe(const QString& configuracao);
// C and D print the payments of one day, asked for first.
bool ReciboPorData(LayoutRecibo l);

// "18 de dezembro de 2026".
QString DataPorExtenso(const QDate& d);
// The day the receipt is issued: the date given, when it lies between
// 01/01/1970 and ten years from today; otherwise none (today is printed).
std::optional<QDate> DataRecibo(const QDate& informada, const QDate& hoje);
// What the payments of the day settle, from the first of them: total, final
// or partial; "" when the title has no payment of a paying kind.
QString ReferenciaPagamento(int qtdBaixas, const QDate& dataBaixa, const QDate& dataPagamento);

struct EmpresaRecibo {
    QString razao, filial, endereco, cidade, cidadeUf, fone, cnpj, inscricao;
};

// One receipt: one payee (one title in layout A).
struct Recibo {
    QString nome, endereco, cidade, uf, documento, fone, banco, agencia, conta;
    QString titulos, emissoes, vencimentos, observacao;
    // The amount the receipt declares received: the payee's payments (the
    // payments of the day in C and D; the title's net value in A).
    korva::Money valor;
    korva::Money valorTitulo, acrescimos, descontos;  // layout A
    bool liquidada = true;                            // every title settled
    QString referencia;
    QStringList formas;       // the payments listed (C, D: of the day; F: all)
    QStringList observacoes;  // C: "Título No. n: " and the title's remark
};

struct DadosRecibos {
    LayoutRecibo layout = LayoutRecibo::A;
    EmpresaRecibo empresa;
    QString emissao;  // the issue date in words
    std::vector<Recibo> recibos;
    QStringList semPagamento;  // payees left out for want of a payment
};

// The receipts of the titles in key list 0 of KORVA.CLAUSULA_IN (filled by the
// caller), of the companies the user may see; `empresa` heads them. C and D
// take only the titles paid on `data`.
DadosRecibos LeRecibos(LayoutRecibo layout, double empresa, std::optional<QDate> data, const QDate& hoje);

// The receipts as a report over `fonte` (one row per receipt, filled here):
// each page holds a receipt's two copies (layout A: two titles). `d` must
// outlive the report.
void MontaRecibos(korva::report::Report& r, korva::report::TableRowSource& fonte, const DadosRecibos& d,
                  const QImage& logo);

// "Informe a data": the payment date of layouts C and D.
class TF_Titulo_Pagar_DataPagamento : public korva::frame::TFilter {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_DataPagamento(QWidget* parent = nullptr);
    korva::widgets::CxDateEdit* data_pagamento;
    void B_OKClick() override;
};

}  // namespace korva::payables
