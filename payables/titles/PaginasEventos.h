#pragma once
// Installs the providers of the editor's event pages: occurrences, settlement
// cancellations, attachments and the summaries (each editor asks; a page someone registered first keeps its provider).
namespace korva::payables {
void RegistraPaginasEventos();
}
