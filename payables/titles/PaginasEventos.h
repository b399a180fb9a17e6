#pragma once
// Installs the providers of the editor's event pages: occurrences, settlement
// cancellations, attachments and the summaries (the first editor does it).
namespace korva::payables {
void RegistraPaginasEventos();
}
