#pragma once
// TF_Relatorio_Default: the letter-head template of the listings: A4 portrait,
// 10 mm margins, the company logo and title on top, the product, print date and
// page number at the foot. Positions are in screen units (96 per inch).
#include <QImage>
#include <functional>
#include <memory>

#include "report/Layout.h"
#include "report/Report.h"

class QWidget;

namespace korva::frame {

// Screen units to millimetres.
double mmDeUnidades(double unidades);

class TF_Relatorio_Default {
public:
    TF_Relatorio_Default();
    virtual ~TF_Relatorio_Default() = default;
    TF_Relatorio_Default(const TF_Relatorio_Default&) = delete;
    TF_Relatorio_Default& operator=(const TF_Relatorio_Default&) = delete;

    // Where the company logo comes from (the shared routine that reads it from
    // the database is installed here once).
    using CarregadorLogo = std::function<QImage()>;
    static void setCarregadorLogo(CarregadorLogo carregador);

    korva::report::Report QuickRep;
    korva::report::Band& QRBand2;  // page header
    korva::report::Band& QRBand4;  // page footer
    korva::report::Element& QRImage1;
    korva::report::Element& QRLabel1;
    korva::report::Element& QRLabel4;
    korva::report::Element& QRLabel5;
    korva::report::Element& QRSysData1;
    korva::report::Element& QRLabel6;
    korva::report::Element& QRSysData2;

    // Turns the page and widens the band-wide items (title, rules) with it.
    void setPaisagem(bool paisagem);
    int larguraBanda() const;  // printable width in screen units

    korva::report::Document Gera();
    // The preview, maximized and zoomed to the whole page.
    void Visualiza(QWidget* parent = nullptr);

protected:
    // Gives the logo image the company logo, at most once per report; any
    // failure leaves the design-time picture.
    void CarregaLogo();
};

}  // namespace korva::frame
