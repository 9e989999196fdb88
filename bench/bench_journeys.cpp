// Opening each journey screen: the screen built the way its flow builds it
// (its view model, the shared services, its flow's navigation controller),
// put at the root of the host's window, laid out and rendered once at the
// device's scale (390 x 844 points at scale 3), PNG encoding left out. The
// host's own screen, opened the same way, is the reference.
//
// Every open goes through openScreen, the first of each screen through
// firstOpen too, so a callgrind profile counts an open as the inclusive cost
// of one function. bench/journey-screens.sh prints the table: the first open
// of each screen in a fresh process (the caches of faces and pictures cold),
// its first open after the screens its journey shows before it (what a
// person walking the journey waits for), in instructions and wall time, and
// the wall median of later opens.
//
// QEV_BENCH_PICTURES=<folder> writes each screen's first render there as
// PNG, to compare renders before and after a change pixel by pixel.
// QEV_BENCH_LANGUAGE=<code> (ko, en, zh-Hans) opens the screens in that
// language rather than the host's.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Command.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "HostApplication.h"
#include "HostViewController.h"
#include "Manager/Navigation/SharedServices.h"
#include "ScriptRunner.h"
#include "Util/Localize.h"
#include "ViewContrller/ARSAuth/AuthViaCallViewController.h"
#include "ViewContrller/ARSAuth/RecieveCallViewController.h"
#include "ViewContrller/BankAuth/InputAccountNumberViewController.h"
#include "ViewContrller/BankAuth/InputBankAuthNumberViewController.h"
#include "ViewContrller/BankAuth/SelectBankViewController.h"
#include "ViewContrller/CDD/CddAdditionalInfoViewController.h"
#include "ViewContrller/CDD/CddAddrStep1ViewController.h"
#include "ViewContrller/Camera/CameraViewController.h"
#include "ViewContrller/EDD/EDDPurposeViewController.h"
#include "ViewContrller/OCR/OcrFirstStepViewController.h"
#include "ViewContrller/OCR/OcrTakePicViewController.h"
#include "ViewContrller/PhoneAuth/InputAuthNumberViewController.h"
#include "ViewContrller/PhoneAuth/InputPersonalInfoViewController.h"
#include "ViewContrller/Setting/MainSettingViewController.h"
#include "ViewContrller/Transfer/Guide/TransferGuideViewController.h"
#include "ViewContrller/Transfer/TransferViewController.h"
#include "camera/CaptureDevice.h"
#include "dispatch/MainQueue.h"
#include "foundation/DetachedJobs.h"
#include "foundation/Logger.h"
#include "gfx/Image.h"
#include "kits/TransitionIdentifiers.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/Renderer.h"

namespace {

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

using MakeScreen = std::function<std::shared_ptr<ui::ViewController>()>;

constexpr double kScale = 3;

// The host as it starts, once per process: the screens below open in its
// window, as the module's journeys do. A host that starts a journey has
// shown its own screen first, so its first frame is drawn here: what the
// process's first text and first screen-sized picture cost is the host's
// start, not a screen's open.
host::HostApplication& hostApplication() {
    static host::HostApplication& app = [] () -> host::HostApplication& {
        static host::HostApplication made;
        // The module's log lines are not the benchmark's output.
        foundation::Logger::shared().setSink([](foundation::Logger::Level, std::string_view) {});
        // The language the screens open in (the host's own is the default);
        // the host keeps its preferences in a folder of its own. Picked as a
        // person picks it, some time after the module's start.
        if (const char* language = std::getenv("QEV_BENCH_LANGUAGE"); language && *language) {
            foundation::DetachedJobs::waitUntilDone();
            qev::Localize::setCurrentLanguage(language);
        }
        made.settle();
        ui::Renderer::renderWindow(*made.window(), kScale);
        // A person takes longer to tap than the module takes to fault in
        // its heap reserve and its blurs' working memory (tens of
        // milliseconds, off the main thread).
        foundation::DetachedJobs::waitUntilDone();
        return made;
    }();
    return app;
}

// The flow's root: a feature flow's navigation controller with the screen
// on it. A screen the flow pushes has one below it (its back button shows,
// without a title, as the module's screens leave it).
std::shared_ptr<ui::ViewController> inFlowRoot(const std::shared_ptr<ui::ViewController>& screen, bool pushed) {
    auto root = std::make_shared<qev::NavigationContoller>();
    root->navigationBar()->setTranslucent(true);
    kits::TransitionIdentifiers::setEnabled(root, true);
    root->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    if (pushed) {
        auto below = std::make_shared<ui::ViewController>();
        below->navigationItem()->setBackBarButtonItem(ui::BarButtonItem::withTitle("", ui::BarButtonItemStyle::plain));
        root->pushViewController(below, false);
    }
    root->pushViewController(screen, false);
    return root;
}

template <class Screen, class Services, class ViewModel, class... Args>
MakeScreen flowScreen(bool pushed, Args... args) {
    return [=] {
        auto screen = Screen::instantiate(std::make_shared<ViewModel>(args...), qev::sharedServices<Services>());
        return inFlowRoot(screen, pushed);
    };
}

// Built, placed at the window's root, the main queue's due work run (as the
// host settles after a command), laid out and rendered.
gfx::Image showScreen(const MakeScreen& make) {
    auto& app = hostApplication();
    app.window()->setRootViewController(make());
    app.settle();
    return ui::Renderer::renderWindow(*app.window(), kScale);
}

// Out of line so that a profile counts exactly an open.
[[gnu::noinline]] gfx::Image openScreen(const MakeScreen& make) {
    return showScreen(make);
}

// The first open of a screen in the process, which a profile counts apart.
[[gnu::noinline]] gfx::Image firstOpen(const MakeScreen& make) {
    return openScreen(make);
}

void closeScreen() {
    auto& app = hostApplication();
    app.window()->setRootViewController(app.hostController());
    app.settle();
}

void writePicture(const std::string& name, const gfx::Image& image) {
    const char* folder = std::getenv("QEV_BENCH_PICTURES");
    if (!folder || !*folder) return;
    std::filesystem::create_directories(folder);
    image.writePNG((std::filesystem::path(folder) / (name + ".png")).string());
}

// The screens a journey shows before one, each once, as a person walking it
// sees them (not counted as opens).
void walkTo(const std::vector<MakeScreen>& earlier) {
    for (const MakeScreen& make : earlier) {
        showScreen(make);
        closeScreen();
    }
}

void openBenchmark(benchmark::State& state, const std::string& name, const MakeScreen& make,
                   const std::vector<MakeScreen>& earlier = {}) {
    hostApplication();
    // The first open in the process is the one a person waits for: the
    // caches of fonts and pictures are cold, or hold what the screens shown
    // before it in its journey left there. Later opens are the medians. Each
    // kind of first open is kept apart, but only one run alone in a fresh
    // process (as bench/journey-screens.sh runs them) is a first one.
    static std::map<std::string, double> firstOpenMs;
    // Pages first touched while it opens (minor faults): on a virtual
    // machine that traps its guest's page tables each costs 10 µs or more.
    static std::map<std::string, double> firstOpenFaults;
    // The main thread's own time in it: what is left of first_ms is waiting
    // (for other threads, for the disk) and the machine's other work.
    static std::map<std::string, double> firstOpenCpuMs;
    const std::string kind = earlier.empty() ? name : name + " in its journey";
    if (!firstOpenMs.count(kind)) {
        walkTo(earlier);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const double cpuBefore = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        gfx::Image first = firstOpen(make);
        firstOpenMs[kind] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        firstOpenCpuMs[kind] = threadCpuMs() - cpuBefore;
        getrusage(RUSAGE_SELF, &after);
        firstOpenFaults[kind] = double(after.ru_minflt - before.ru_minflt);
        writePicture(name, first);
        closeScreen();
    }
    for (auto _ : state) {
        gfx::Image image = openScreen(make);
        benchmark::DoNotOptimize(image);
        state.PauseTiming();
        image = {};
        closeScreen();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = firstOpenMs[kind];
    state.counters["first_faults"] = firstOpenFaults[kind];
    state.counters["first_cpu_ms"] = firstOpenCpuMs[kind];
}

std::map<std::string, MakeScreen>& screensByName() {
    static std::map<std::string, MakeScreen> screens;
    return screens;
}

void registerScreen(const std::string& name, MakeScreen make) {
    screensByName()[name] = make;
    benchmark::RegisterBenchmark(("BM_Open/" + name).c_str(),
                                 [name, make](benchmark::State& state) { openBenchmark(state, name, make); })
        ->Unit(benchmark::kMillisecond);
}

// A screen reached after others in its journey (named in the order the
// journey shows them): its first open once those were shown. Run alone in a
// fresh process, as BM_Open is.
void registerJourneyScreen(const std::string& name, const std::vector<std::string>& before) {
    std::vector<MakeScreen> earlier;
    for (const std::string& screen : before) earlier.push_back(screensByName().at(screen));
    MakeScreen make = screensByName().at(name);
    benchmark::RegisterBenchmark(("BM_OpenInJourney/" + name).c_str(),
                                 [name, make, earlier](benchmark::State& state) {
                                     openBenchmark(state, name, make, earlier);
                                 })
        ->Unit(benchmark::kMillisecond);
}

void registerScreens() {
    using namespace qev;
    registerScreen("host", [] { return std::static_pointer_cast<ui::ViewController>(
                                    std::make_shared<host::HostViewController>()); });
    registerScreen("remittance-home", flowScreen<TransferViewController, TransferServices, TransferViewModel>(false));
    registerScreen("guide", flowScreen<TransferGuideViewController, TransferServices, TransferGuideViewModel>(true));
    registerScreen("settings", flowScreen<MainSettingViewController, SettingServices, MainSettingViewModel>(false));
    registerScreen("phone-form",
                   flowScreen<InputPersonalInfoViewController, PhoneAuthServices, InputPersonalInfoViewModel>(false));
    registerScreen("sms-code",
                   flowScreen<InputAuthNumberViewController, PhoneAuthServices, InputAuthNumberViewModel>(
                       true, std::string("홍길동"), std::string("900101"), std::string("1"),
                       std::string("01099998888"), K::Carrier::SKT));
    registerScreen("calling", flowScreen<AuthViaCallViewController, ARSAuthServices, AuthViaCallViewModel>(
                                  true, std::string("67")));
    registerScreen("bank-grid", flowScreen<SelectBankViewController, BankAuthServices, SelectBankViewModel>(false));
    registerScreen("account-number",
                   flowScreen<InputAccountNumberViewController, BankAuthServices, InputAccountNumberViewModel>(
                       true, K::Bank(K::Bank::신한)));
    registerScreen("deposit-code",
                   flowScreen<InputBankAuthNumberViewController, BankAuthServices, InputBankAuthNumberViewModel>(
                       true, K::Bank(K::Bank::신한), std::string("110123456789")));
    registerScreen("capture-choice", flowScreen<OcrFirstStepViewController, OCRServices, OcrFirstStepViewModel>(false));
    registerScreen("capture-notice", flowScreen<OcrTakePicViewController, OCRServices, OcrTakePicViewModel>(
                                         false, std::string("jumin")));
    registerScreen("camera", [] {
        camera::CaptureDevice::setAuthorizationStatus(camera::MediaType::video, camera::AuthorizationStatus::authorized);
        // Made as the capture notice shows it, full screen over the journey.
        return std::static_pointer_cast<ui::ViewController>(qev::CameraViewController::show(nullptr, 0, 300, {}));
    });
    registerScreen("additional-info",
                   flowScreen<CddAdditionalInfoViewController, CDDServices, CddAdditionalInfoViewModel>(false));
    registerScreen("address-search",
                   flowScreen<CddAddrStep1ViewController, CDDServices, CddAddrStep1ViewModel>(false));
    registerScreen("edd-purpose", flowScreen<EDDPurposeViewController, EDDServices, EDDPurposeViewModel>(false));

    // The journeys' roads (tests/host/walk/): the screens that open first
    // (the remittance home, the settings, the phone form, the bank grid, the
    // capture choice, the additional information, the EDD purpose) are
    // reached cold from the host's screen, as BM_Open measures them.
    screensByName()["ars-intro"] = flowScreen<RecieveCallViewController, ARSAuthServices, RecieveCallViewModel>(
        false, std::string("홍길동"), std::string("01099998888"));
    registerJourneyScreen("guide", {"remittance-home"});
    registerJourneyScreen("sms-code", {"phone-form"});
    registerJourneyScreen("calling", {"ars-intro"});
    registerJourneyScreen("account-number", {"bank-grid"});
    registerJourneyScreen("deposit-code", {"bank-grid", "account-number"});
    registerJourneyScreen("capture-notice", {"capture-choice"});
    registerJourneyScreen("camera", {"capture-choice", "capture-notice"});
    registerJourneyScreen("address-search", {"additional-info"});
}

// Starts and closes of a journey in one process, by the host's commands
// (the journey's close confirmation, the host screen back). What the heap
// holds after 20 warm-up starts and after all of them gives the growth per
// start: a journey that leaves anything behind grows it.
void runLines(host::ScriptRunner& runner, const std::string& script) {
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        if (auto command = host::parseCommand(line)) runner.run(*command);
    }
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// The journey's start and its close, confirmed with the dialog's button in
// the module's language (picked as the host application is made).
std::string startAndClose(const std::string& start) {
    return start + "\nexpect-root module\ntap \"qev.close\"\ntap \"" + qev::String::localized("Close") +
           "\"\nexpect-root host\n";
}

void repeatedStarts(benchmark::State& state, const std::string& start) {
    std::ostringstream out;
    host::ScriptRunner runner(hostApplication(), out);
    const std::string script = startAndClose(start);
    constexpr int warmUp = 20;
    constexpr int starts = 200;
    for (auto _ : state) {
        for (int i = 0; i < warmUp; ++i) runLines(runner, script);
        const std::size_t before = heapInUse();
        for (int i = 0; i < starts; ++i) runLines(runner, script);
        const std::size_t after = heapInUse();
        state.counters["bytes/start"] =
            (static_cast<double>(after) - static_cast<double>(before)) / static_cast<double>(starts);
    }
}

void BM_RepeatedStarts_Remittance(benchmark::State& state) {
    repeatedStarts(state, "launch");
}
BENCHMARK(BM_RepeatedStarts_Remittance)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RepeatedStarts_Bank(benchmark::State& state) {
    repeatedStarts(state, "journey bank");
}
BENCHMARK(BM_RepeatedStarts_Bank)->Iterations(1)->Unit(benchmark::kMillisecond);

const bool registered = (registerScreens(), true);

}  // namespace
