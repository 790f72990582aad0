/*
 * Lets script lines steer the simulated ad network and check what the AdsManager did with it.
 * Commands go to the network service and set its answers, its start-up delay, the ad on screen or
 * the app state. Conditions read the AdsManager's call counts and ad fields, or the network's
 * start-up state, write what they found into `actual` and return whether it matches. The handlers
 * capture nothing and reach the world through the DriverContext. A malformed line, or a world
 * without the needed service or component, ends in a ScriptError.
 */
#include "cli/DriverAds.h"

#include "cli/Driver.h"
#include "game/ads/AdsManager.h"
#include "platform/ads/SimulatedAdNetwork.h"

namespace hunt {

namespace {

using Args = std::vector<Token>;

platform::SimulatedAdNetwork& network(DriverContext& c) {
    auto* n = c.world.findService<platform::SimulatedAdNetwork>();
    if (!n) throw ScriptError("this world has no ad network");
    return *n;
}

// Guards the reads of words that may be absent; `what` names the missing word in the error.
const Token& at(const Args& a, size_t i, const char* what) {
    if (i >= a.size()) throw ScriptError(std::string("missing ") + what);
    return a[i];
}

// The whole word must be a number that is not below zero: for "2.5s" stof reads 3 of 4 characters,
// so the word is refused. That refusal, and stof's own exceptions for text or overflow, all end in
// the one catch below, so a script sees a single message.
float seconds(const Token& t) {
    try {
        size_t used = 0;
        float s = std::stof(t.text, &used);
        if (used != t.text.size() || s < 0) throw std::invalid_argument("");
        return s;
    } catch (const std::exception&) {
        throw ScriptError("\"" + t.text + "\" is not a number of seconds");
    }
}

// A single name gives a list of one and "all" gives the five kinds, so the caller runs the same
// loop for both.
std::vector<platform::AdKind> kinds(const std::string& name) {
    using K = platform::AdKind;
    if (name == "all") return {K::Banner, K::Interstitial, K::Rewarded, K::RewardedInterstitial, K::AppOpen};
    for (K k : {K::Banner, K::Interstitial, K::Rewarded, K::RewardedInterstitial, K::AppOpen})
        if (name == platform::adKindName(k)) return {k};
    throw ScriptError("unknown ad kind \"" + name +
                      "\" (banner, interstitial, rewarded, rewarded-interstitial, app-open, all)");
}

game::AdsManager& controller(DriverContext& c) {
    auto* m = c.world.findComponent<game::AdsManager>();
    if (!m) throw ScriptError("there is no AdsManager in the world (start from the boot scene)");
    return *m;
}

/// The ad held in an AdsManager field, by the field's name.
platform::AdObject* heldAd(DriverContext& c, const std::string& field) {
    // Looks the field up by name through the type's reflection data. An unknown field, or one that
    // is not a handle, is a script error, while a null result means the handle is empty or holds
    // something other than an ad.
    game::AdsManager& m = controller(c);
    const platform::FieldInfo* f = m.typeInfo().findField(field);
    if (!f || f->kind != platform::FieldKind::Handle) throw ScriptError("AdsManager has no ad field \"" + field + "\"");
    platform::Value v = f->get(&m);
    return dynamic_cast<platform::AdObject*>(v.asHandle().get());
}

}  // namespace

void registerAdCommands(Driver& d) {
    // ads KIND fill|fail [after S]; ads init after S
    d.addCommand("ads", [](DriverContext& c, const Args& a) {
        const std::string& what = at(a, 0, "ad kind, unit or init").text;
        // "unit" and "init" are handled before the ad kinds, because `kinds` would reject them as
        // unknown names.
        if (what == "unit") {
            // ads unit "ID" fill|fail [after S]
            const std::string& unit = at(a, 1, "\"ID\"").text;
            const std::string& answer = at(a, 2, "fill or fail").text;
            if (answer != "fill" && answer != "fail") throw ScriptError("ads unit ID takes fill or fail");
            // Each unit line starts again from a delay of 0.1, so leaving out "after" resets an
            // earlier delay for that unit.
            platform::SimulatedAdNetwork::Answer ans{answer == "fill", 0.1};
            if (a.size() > 3) {
                // The command name is not among the words: unit, ID, answer, "after" and the
                // seconds make 5.
                if (a.size() != 5 || a[3].text != "after")
                    throw ScriptError("write: ads unit \"ID\" fill|fail after SECONDS");
                ans.delay = seconds(a[4]);
            }
            network(c).setUnitAnswer(unit, ans);
            return;
        }
        if (what == "init") {
            if (a.size() != 3 || a[1].text != "after") throw ScriptError("write: ads init after SECONDS");
            network(c).setInitDelay(seconds(a[2]));
            return;
        }
        const std::string& answer = at(a, 1, "fill or fail").text;
        if (answer != "fill" && answer != "fail")
            throw ScriptError("ads KIND takes fill or fail, not \"" + answer + "\"");
        auto& n = network(c);
        for (auto k : kinds(what)) {
            // Starts from the kind's present answer and changes only what the line names: after
            // "ads banner fail after 3", a plain "ads banner fill" keeps the delay of 3.
            auto ans = n.answer(k);
            ans.fill = answer == "fill";
            if (a.size() > 2) {
                // Checked before the first `setAnswer`, so a malformed line changes no kind, even
                // with "all".
                if (a.size() != 4 || a[2].text != "after") throw ScriptError("write: ads KIND fill|fail after SECONDS");
                ans.delay = seconds(a[3]);
            }
            n.setAnswer(k, ans);
        }
    });
    d.addCommand("ad close", [](DriverContext& c, const Args& a) {
        if (!a.empty()) throw ScriptError("ad close takes nothing more");
        // Nothing to close is an error rather than a silent pass, so a script cannot go on
        // believing that an ad was dismissed.
        if (!network(c).closeTopAd()) throw ScriptError("no full-screen ad is on screen to close");
    });
    d.addCommand("ad fail-show", [](DriverContext& c, const Args& a) {
        if (!a.empty()) throw ScriptError("ad fail-show takes nothing more");
        if (!network(c).failTopAd()) throw ScriptError("no full-screen ad is on screen to fail");
    });
    d.addCommand("app", [](DriverContext& c, const Args& a) {
        const std::string& s = at(a, 0, "background or foreground").text;
        if (a.size() != 1 || (s != "background" && s != "foreground"))
            throw ScriptError("write: app background|foreground");
        network(c).setAppState(s == "background" ? platform::AppState::Background : platform::AppState::Foreground);
    });

    d.addCondition("adcalls", [](DriverContext& c, const Args& a, std::string& actual) {
        const Token& op = at(a, 0, "\"OPERATION\"");
        platform::Value n(static_cast<int32_t>(controller(c).callCount(op.text)));
        actual = n.toString();
        // Drops the operation name and leaves the operator and the number: from "Show" >= 2 remain
        // ">=" and "2". The `at` above has made sure there is a first word to skip.
        Args cmp(a.begin() + 1, a.end());
        if (cmp.size() != 2) throw ScriptError("write: adcalls \"OPERATION\" OP N");
        return c.compare(n, cmp[0].text, c.literal(cmp[1]));
    });
    d.addCondition("banner", [](DriverContext& c, const Args& a, std::string& actual) {
        if (a.size() != 2) throw ScriptError("write: banner FIELD visible|hidden|none");
        auto* ad = heldAd(c, a[0].text);
        auto* banner = dynamic_cast<platform::BannerView*>(ad);
        // An empty field reads as "none", but a field holding another sort of ad is an error, so a
        // mistyped field name does not pass for a missing banner.
        if (ad && !banner) throw ScriptError(a[0].text + " does not hold a banner view");
        actual = !banner ? "none" : banner->isVisible() ? "visible" : "hidden";
        if (a[1].text != "visible" && a[1].text != "hidden" && a[1].text != "none")
            throw ScriptError("banner takes visible, hidden or none");
        return actual == a[1].text;
    });
    d.addCondition("unit", [](DriverContext& c, const Args& a, std::string& actual) {
        if (a.size() != 2) throw ScriptError("write: unit FIELD \"ID\"");
        auto* ad = heldAd(c, a[0].text);
        actual = ad ? "\"" + ad->unitId() + "\"" : "none";
        // An empty field matches no ID, not even one spelled "none".
        return ad && ad->unitId() == a[1].text;
    });
    d.addCondition("sdk-initialised", [](DriverContext& c, const Args& a, std::string& actual) {
        if (!a.empty()) throw ScriptError("sdk-initialised takes nothing more");
        auto& n = network(c);
        // Finished start-up is tested first; "initialising" is the stretch between the call and
        // its completion. Only the finished state meets the condition.
        actual = n.initialized() ? "initialised" : n.initializeCalled() ? "initialising" : "never initialised";
        return n.initialized();
    });
}

}  // namespace hunt
