#pragma once

// Cases for the feature-page publishers of the controller information read:
// a controller on a simulated controller whose publisher is run once with
// given identify data and feature pages, the seeded attributes holding an
// earlier value, and whose whole change set is compared, so a missing
// removal or an extra publication fails.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "storage/ControllerInfoTestSupport.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace StorageTest::FeaturePages {

using Changes = std::map<std::string, std::string>;
using Publisher = void (Operations::ReadArrayControllerInfo::*)(Schema::ArrayController&,
                                                                Common::copy_ptr<_IDENTIFY_CONTROLLER> const&,
                                                                Common::copy_ptr<_SENSE_FEATURE> const&, bool);

inline std::string const EARLIER = "earlier";
inline std::string const ABSENT = "<absent>";

// Flag values by name.
inline Changes flags(std::initializer_list<std::pair<char const*, bool>> values)
{
    Changes changes;
    for (auto const& [name, set] : values) {
        changes[name] = flag(name, set);
    }
    return changes;
}

inline Changes operator+(Changes left, Changes const& right)
{
    for (auto const& [name, value] : right) {
        left[name] = value;
    }
    return left;
}

// Identify data whose even-more and extra flags are valid.
inline Identify validFlags()
{
    return Identify().filled(400);
}

// A feature-pages buffer holding one page.
inline Common::copy_ptr<_SENSE_FEATURE> page(std::uint8_t code, std::uint8_t subpage, std::vector<std::uint8_t> body,
                                      std::optional<std::uint16_t> length = std::nullopt)
{
    return featureBuffer({{code, subpage, std::move(body), length}});
}

// Temporarily sets a capability switch.
class Switch {
public:
    Switch(std::atomic<bool>& which, bool value) : m_which(which), m_old(which) { m_which = value; }
    ~Switch() { m_which = m_old; }

private:
    std::atomic<bool>& m_which;
    bool m_old;
};

struct FeatureBench : ControllerOnSimulator {
    void hbaMode()
    {
        controller->InitializeSupport(Identify().filled(400).set(292, 1).buffer(), noFeatures(), false);
        ASSERT_FALSE(controller->isVelaArrayMode());
    }

    std::map<std::string, std::string> attributes() const
    {
        std::map<std::string, std::string> all;
        for (auto it = device->beginAttribute(); it != device->endAttribute(); ++it) {
            all[it->first] = it->second.value.toString();
        }
        return all;
    }

    // The publisher's changes: every attribute whose value differs afterwards
    // (ABSENT: removed), the seeded ones holding EARLIER before.
    Changes run(Publisher publisher, std::vector<std::string> const& seeded, Identify const& identify,
                Common::copy_ptr<_SENSE_FEATURE> const& pages, bool senseFeatureSupported)
    {
        return attributeChanges(
            *device, seeded,
            [&] { (operation.*publisher)(*controller, identify.buffer(), pages, senseFeatureSupported); }, EARLIER);
    }
};

// The entries in which two change sets differ ("<none>": not in that set),
// so a failing comparison names only what differs.
inline std::string differences(Changes const& actual, Changes const& expected)
{
    std::string text;
    auto const line = [&](std::string const& name, std::string const& got, std::string const& want) {
        text += "  " + name + ": got " + got + ", expected " + want + "\n";
    };
    for (auto const& [name, value] : actual) {
        auto const found = expected.find(name);
        if (found == expected.end()) {
            line(name, value, "<none>");
        } else if (found->second != value) {
            line(name, value, found->second);
        }
    }
    for (auto const& [name, value] : expected) {
        if (actual.count(name) == 0) {
            line(name, "<none>", value);
        }
    }
    return text;
}

struct Case {
    char const* what;
    Identify identify;
    Common::copy_ptr<_SENSE_FEATURE> features;
    bool senseFeatureSupported;
    Changes expected;
    std::function<void(FeatureBench&)> prepare = {};
};

// Runs each case on a new controller, `capability` (when given) on unless
// the case turns it off; `before` prepares every bench, `after` checks more.
inline void runCases(Publisher publisher, std::vector<std::string> const& seeded, std::vector<Case> const& cases,
              std::atomic<bool>* capability = nullptr, std::function<void(FeatureBench&)> const& before = {},
              std::function<void(FeatureBench&, Case const&)> const& after = {})
{
    std::atomic<bool> unused{true};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Switch const on(capability != nullptr ? *capability : unused, true);
        FeatureBench bench;
        if (before) {
            before(bench);
        }
        if (c.prepare) {
            c.prepare(bench);
        }
        EXPECT_EQ(bench.run(publisher, seeded, c.identify, c.features, c.senseFeatureSupported), c.expected);
        if (after) {
            after(bench, c);
        }
    }
}

} // namespace StorageTest::FeaturePages
