#pragma once
// Storing a change of the general data: the one road of the general-data page and of the
// `general` command.

#include <QVariantMap>

class Interaction;
class Store;

enum class GeneralSaveOutcome
{
    Saved,
    Invalid,  // a value or a pair of values is refused (warning shown); nothing stored
    Declined, // the user answered No to changing the data of draws made
    Failed    // a store error, the folder busy, or the data changed meanwhile (shown)
};

namespace shell {

// Stores `changes` (field -> value as GeneralData::ValueFromText gives it) into the record:
//  - GeneralData::ChangeRefusal refuses it (Invalid, the reason as a "Dato no válido"
//    warning);
//  - when draws exist and a field of GeneralData::DrawFields takes another value, a question
//    names each such field with its old and new value and what will then disagree (the
//    letters, the acta, the verification); No declines;
//  - it is written with the folder taken (FolderLock: refused while a draw or a load runs), in
//    one transaction that reads the record and the draws again: when another program changed
//    either since they were judged, nothing is written (Failed, shown). A change of the draws'
//    data is logged in the same transaction (each field, old and new value, and the draws).
// Nothing is written unless the outcome is Saved.
GeneralSaveOutcome SaveGeneralData(Store &store, Interaction &ui, const QVariantMap &changes);

} // namespace shell
