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
// BM_ModuleInstance, run alone in a fresh process, reports what making the
// module's instance costs a host that never opens a journey: the resident
// and peak memory it adds and the threads it starts.
//
// QEV_BENCH_PICTURES=<folder> writes each screen's first render there as
// PNG, to compare renders before and after a change pixel by pixel.
// QEV_BENCH_LANGUAGE=<code> (ko, en, zh-Hans) opens the screens in that
// language rather than the host's.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "Interface/QEV.h"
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
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Scratch.h"
#include "kits/TransitionIdentifiers.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/Renderer.h"

// Every thread the process starts, whoever starts it (the module, GLib,
// the C++ library), counted on its way to the C library's own function.
std::atomic<int> threadsStarted{0};

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*),
                              void* argument) noexcept {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    threadsStarted.fetch_add(1);
    return create(thread, attributes, run, argument);
}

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
        // the host keeps its preferences in a folder of its own. The one the
        // person chose before, as the module finds it when the host starts:
        // no journey has started, so nothing is opened for it ahead.
        if (const char* language = std::getenv("QEV_BENCH_LANGUAGE"); language && *language) {
            qev::Localize::setCurrentLanguage(language);
        }
        made.settle();
        ui::Renderer::renderWindow(*made.window(), kScale);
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
        // The journey starts as the module's first entry call starts one:
        // the blurs' working memory is faulted in by a thread of its own
        // while the first screen opens.
        gfx::ScratchLease::prepareBlock();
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

// Making the module's instance, as a host does when it starts, before
// anything else of the module: what it adds to the process's resident and
// peak memory (KiB) and how many threads it starts. The platform's text
// stack (fontconfig's configuration, the Pango font map and its thread) is
// started first, as the host's own first text starts it with or without the
// module, and counted apart (text_stack_*). Alone in a fresh process.
std::map<std::string, double> memoryStatus() {
    std::map<std::string, double> status;
    std::ifstream file("/proc/self/status");
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string key;
        double value = 0;
        if (fields >> key >> value) status[key] = value;
    }
    return status;
}

void BM_ModuleInstance(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = memoryStatus();
        const int threadsAtStart = threadsStarted.load();
        (void)gfx::Font::systemFont(17);
        const auto before = memoryStatus();
        const int threadsBefore = threadsStarted.load();
        (void)qev::QEV::shared();
        // What threads it started fault in counts too.
        foundation::DetachedJobs::waitUntilDone();
        const int threads = threadsStarted.load() - threadsBefore;
        const auto after = memoryStatus();
        state.counters["text_stack_rss_kib"] = before.at("VmRSS:") - start.at("VmRSS:");
        state.counters["text_stack_threads"] = threadsBefore - threadsAtStart;
        state.counters["rss_kib"] = after.at("VmRSS:") - before.at("VmRSS:");
        state.counters["peak_kib"] = after.at("VmHWM:") - before.at("VmHWM:");
        state.counters["threads"] = threads;
    }
}
BENCHMARK(BM_ModuleInstance)->Iterations(1)->Unit(benchmark::kMillisecond);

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
