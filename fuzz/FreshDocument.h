// A freshly constructed document for each input, always in the same
// memory: the pages a document's fields take stay mapped from one input to
// the next, so that an input pays for the data it brings, not for the
// faults and clearing of a new allocation (and the sanitizer's quarantine
// of the last one).  The storage and history it reserves are given back at
// the end of the input and taken anew, touched only where data go.
#pragma once

#include <new>

#include "document/COrvexDoc.h"

namespace orvex::fuzz {

class CFreshDocument {
public:
    explicit CFreshDocument(Ui& ui) : m_doc(new (Place()) COrvexDoc(ui)) {}
    ~CFreshDocument() { m_doc->~COrvexDoc(); }
    CFreshDocument(const CFreshDocument&) = delete;
    CFreshDocument& operator=(const CFreshDocument&) = delete;

    COrvexDoc& operator*() { return *m_doc; }
    COrvexDoc* operator->() { return m_doc; }

private:
    static void* Place() {
        alignas(COrvexDoc) static unsigned char place[sizeof(COrvexDoc)];
        return place;
    }
    COrvexDoc* m_doc;
};

}  // namespace orvex::fuzz
