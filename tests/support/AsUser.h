// Parts of a test that must meet the file system's permission checks run as
// an ordinary user.  Where the test runs as root, CAsUser takes the
// effective user and group ids of an unprivileged user (with one extra group)
// for its lifetime; elsewhere the test already runs as an ordinary user and
// CAsUser changes nothing.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace orvex::test {

struct COrdinaryUser {
    uid_t uid;
    gid_t gid;
    // A second group the user belongs to; -1 when it has none.
    gid_t extraGroup;

    static COrdinaryUser Get();
    // Gives a file or folder to the user (root only; elsewhere it is the
    // user's already) and sets its mode.
    void Own(const std::string& path, unsigned mode) const;
};

class CAsUser {
public:
    explicit CAsUser(const COrdinaryUser& user);
    ~CAsUser();
    CAsUser(const CAsUser&) = delete;
    CAsUser& operator=(const CAsUser&) = delete;

private:
    bool m_switched = false;
    gid_t m_gid = 0;
    std::vector<gid_t> m_groups;
};

}  // namespace orvex::test
