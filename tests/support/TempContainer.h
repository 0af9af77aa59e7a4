#pragma once

#include <string>

namespace hvq::testing {

// A fresh, empty app container for one test: Container (and the user
// defaults built on it) point into a new temporary folder until the object
// goes, and then the folder is removed with everything in it.
class TempContainer {
public:
    TempContainer();
    ~TempContainer();
    TempContainer(TempContainer const&) = delete;
    TempContainer& operator=(TempContainer const&) = delete;

    // The temporary folder holding the home and its group containers.
    std::string const& root() const { return m_root; }
    std::string const& home() const { return m_home; }

private:
    std::string m_root;
    std::string m_home;
};

}
