#pragma once
// TF_OrdemCompraPesquisa: the register's search dialog. It collects the
// criteria (order, adviser, rancher of the order or of the invoices,
// species, a range on one of four dates, the statuses) and reopens the
// register's browse query with them. It stays open on top of the register.
#include "forms/C_Form5.h"

class QAction;
class QCheckBox;
class QToolButton;

namespace korva::db {
class Dataset;
}
namespace korva::widgets {
class ComboBoxBase;
class CxDateEdit;
class Label;
class PageControl;
class RadioGroup;
class TNumEdit;
}  // namespace korva::widgets

namespace korva::purchase {

class TF_OrdemCompra;

class TF_OrdemCompraPesquisa : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemCompraPesquisa(TF_OrdemCompra* registro);

    double assessor = 0;
    double proprietario = 0;

    QToolButton* SpeedButton1;
    QAction* Localizar1;
    korva::widgets::PageControl* PageControl1;
    korva::widgets::TNumEdit* NumEdit6;
    korva::widgets::TNumEdit* NumEdit4;
    korva::widgets::TNumEdit* NumEdit5;
    korva::widgets::TNumEdit* NumEdit1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    korva::widgets::Label* Label6;
    korva::widgets::Label* Label7;
    korva::widgets::Label* Label8;
    korva::widgets::ComboBoxBase* DBLookupComboBox1;
    QCheckBox* CheckBox7;
    korva::widgets::RadioGroup* RadioGroup1;
    korva::widgets::CxDateEdit* edtDataInicial;
    korva::widgets::CxDateEdit* edtDataFinal;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QCheckBox* CheckBox5;
    QCheckBox* CheckBox6;
    korva::db::Dataset* Q_Tipo_Entidade;
    korva::db::Dataset* Q_Entidade;
    korva::db::Dataset* Q_EspecieGado;

    void SpeedButton1Click();
    void NumEdit4Exit();
    void NumEdit5Exit();
    void NumEdit1Exit();
    void CheckBox7Click();

protected:
    void FormShow() override;
    void Traduz() override;

private:
    // A rancher field left: the other rancher field locked while this one holds a code.
    void pecuaristaSaiu(korva::widgets::TNumEdit* campo, korva::widgets::Label* nome, korva::widgets::TNumEdit* outro,
                        QToolButton* outroBotao);
    // Name, entity id and type check of a code; false when refused (field cleared).
    bool aceitaCodigo(korva::widgets::TNumEdit* campo, korva::widgets::Label* nome, double& id, bool ehAssessor);
    void pesquisaEntidade(korva::widgets::TNumEdit* campo, bool ehAssessor);
    double tipoEntidade(bool ehAssessor);

    TF_OrdemCompra* registro_;
};

// The register's search button: shows the register's dialog (made on first use).
void MostraPesquisaOrdemCompra(TF_OrdemCompra& registro);

}  // namespace korva::purchase
