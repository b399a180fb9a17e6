#pragma once
// Puts the filter dialogs behind the register bases' seam: the newer
// registers get TF_FiltroGlobal2, the older ones TF_FiltroGlobal. The load
// block calls it once; calling it again changes nothing.
namespace korva::frame {

void InstalaDialogosFiltro();

}  // namespace korva::frame
