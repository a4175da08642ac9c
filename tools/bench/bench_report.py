#!/usr/bin/python3
"""The two Python halves of tools/bench.sh.

    bench_report.py describe MACHINE_JSON       notes the machine the run is made on
    bench_report.py report RESULTS_DIR OUTPUT   writes the report from one run's results

The report is the Jinja2 template tools/bench/bench_report.md.j2 with this script's figures put in:
for every figure the median of the run's repetitions, ours, the anchor's and their ratio, with
each goal judged. The template holds all prose. Nothing here fails on a figure.
"""

import json
import os
import platform
import re
import statistics
import subprocess
import sys
from pathlib import Path

import jinja2

TEMPLATE = Path(__file__).with_name("bench_report.md.j2")
TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
# The batch benchmarks' split of the calling thread's CPU per frame, in microseconds.
PARTS = ("prepare_us", "submit_us")


def command_output(*command):
    try:
        return subprocess.run(command, capture_output=True, text=True, check=False).stdout
    except OSError:
        return ""


def field(text, label):
    match = re.search(rf"^\s*{re.escape(label)}:\s*(.+)$", text, re.MULTILINE)
    return match.group(1).strip() if match else "unknown"


def describe(path):
    gl = command_output("glxinfo", "-B")
    release = Path("/etc/os-release").read_text() if Path("/etc/os-release").exists() else ""
    os_name = re.search(r'^PRETTY_NAME="?([^"\n]*)', release, re.MULTILINE)
    memory = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    machine = {
        "cpu": field(command_output("lscpu"), "Model name"),
        "cores": os.cpu_count(),
        "memory": f"{memory:.0f} GiB",
        "os": os_name.group(1) if os_name else platform.platform(),
        "kernel": platform.release(),
        "compiler": command_output("c++", "--version").splitlines()[0],
        "gl_renderer": field(gl, "OpenGL renderer string"),
        "gl_version": field(gl, "OpenGL core profile version string"),
        "commit": command_output("git", "rev-parse", "--short", "HEAD").strip() or "unknown",
        "load_average": " ".join(Path("/proc/loadavg").read_text().split()[:3]),
    }
    Path(path).write_text(json.dumps(machine, indent=2) + "\n")


# --- reading results ---------------------------------------------------------------------------


class Benchmarks:
    """Medians over the repetitions of one Google Benchmark JSON file, by run name."""

    def __init__(self, path):
        self.runs = {}
        for entry in json.loads(Path(path).read_text())["benchmarks"]:
            if entry.get("run_type") == "iteration" and not entry.get("error_occurred"):
                self.runs.setdefault(entry["run_name"], []).append(entry)

    def repetitions(self):
        return min((len(entries) for entries in self.runs.values()), default=0)

    def median(self, name, key):
        entries = self.runs.get(name)
        if not entries or key not in entries[0]:
            return None
        unit = TIME_UNITS[entries[0]["time_unit"]] if key.endswith("_time") else 1.0
        return statistics.median(entry[key] * unit for entry in entries)

    def time(self, name):
        return self.median(name, "real_time")

    def cpu(self, name):
        return self.median(name, "cpu_time")


def object_kind(path):
    name = os.path.basename(path)
    if name == "ombrix-loop-harness":
        return "engine"
    if re.match(r"(libc|libm|libstdc\+\+|libgcc_s|ld-linux[-\w.]*)\.so", name):
        return "runtime"
    return "other"


def engine_instructions(path):
    """Instructions of the program, in which the engine and the game are linked, and of the C
    and C++ runtime functions it calls; not SDL's nor the driver's."""
    names = {}
    program = runtime_calls = 0
    current = callee = None
    in_call = False

    def name_of(value):
        match = re.match(r"\((\d+)\)(?:\s+(.*))?$", value)
        if not match:
            return value
        if match.group(2) is not None:
            names[match.group(1)] = match.group(2)
        return names.get(match.group(1), "???")

    for line in Path(path).read_text(errors="replace").splitlines():
        if line.startswith("ob="):
            current, callee = name_of(line[3:]), None
        elif line.startswith("cob="):
            callee = name_of(line[4:])
        elif line.startswith("fn="):
            callee = None
        elif line.startswith("calls="):
            in_call = True
        elif line and (line[0].isdigit() or line[0] in "+-*"):
            parts = line.split()
            cost = int(parts[1]) if len(parts) > 1 else 0
            if in_call:
                target = callee or current
                if object_kind(current) == "engine" and object_kind(target) == "runtime":
                    runtime_calls += cost
                in_call, callee = False, None
            elif object_kind(current or "???") == "engine":
                program += cost
    return program + runtime_calls


def load_json(path):
    return json.loads(Path(path).read_text())


# --- formatting --------------------------------------------------------------------------------


def seconds(value):
    if value is None:
        return "—"
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
        if value >= scale:
            return f"{value / scale:.3g} {unit}"
    return f"{value / 1e-9:.3g} ns"


def number(value, digits=3):
    if value is None:
        return "—"
    if abs(value) >= 10**digits:
        return f"{value:,.0f}"
    return f"{value:.{digits}g}"


def ratio(ours, anchor):
    return None if ours is None or not anchor else ours / anchor


def micros(value):
    return None if value is None else value * 1e-6


def times(value):
    return "—" if value is None else f"{value:.2f}×"


def at_most(value, limit):
    return None if value is None else value <= limit


def verdict(met):
    return "—" if met is None else ("met" if met else "**missed**")


def table(header, rows):
    """A Markdown table; `header` names the columns, separated by " | "."""
    header = header.split(" | ")
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    return "\n".join(lines + ["| " + " | ".join(str(c) for c in row) + " |" for row in rows])


def render(template, values):
    """The template with the figures put in; a block tag's line leaves no trace, and runs of
    blank lines that dropped blocks leave become one."""
    environment = jinja2.Environment(
        undefined=jinja2.StrictUndefined, trim_blocks=True, lstrip_blocks=True
    )
    text = environment.from_string(template).render(values)
    return re.sub(r"\n{3,}", "\n\n", text).strip() + "\n"


# --- the figures -------------------------------------------------------------------------------


class Report:
    def __init__(self, results):
        self.results = Path(results)
        load = self.results / "load-at-end.txt"
        load = (load if load.exists() else Path("/proc/loadavg")).read_text()
        self.load_at_end = " ".join(load.split()[:3])
        self.values = {"load_at_end": self.load_at_end}
        self.goals = []

    def goal(self, row, text, met):
        self.goals.append([row, text, verdict(met)])
        return met

    def machine(self, repetitions):
        m = load_json(self.results / "machine.json")
        self.values["machine_table"] = table(
            " | ",
            [
                ["Processor", f"{m['cpu']}, {m['cores']} cores"],
                ["Memory", m["memory"]],
                ["System", f"{m['os']}, Linux {m['kernel']}"],
                ["Compiler", f"{m['compiler']}, Release (-O3)"],
                ["OpenGL", f"{m['gl_renderer']}, {m['gl_version']} under Xvfb"],
                ["Commit", m["commit"]],
                ["Load average at start and at the end",
                 f"{m['load_average']}; {self.load_at_end}"],
                ["Repetitions", f"{repetitions}, interleaved at random"],
            ],
        )

    def logger(self, bench):
        rows, all_met = [], True
        for threads in (1, 2):
            ours, anchor = (bench.median(f"{name}/threads:{threads}/real_time", "items_per_second")
                            for name in ("OmbrixFileLogger", "SpdlogBasicFileSinkMt"))
            r = ratio(ours, anchor)
            met = None if r is None else r >= 1.0
            all_met = all_met and bool(met)
            rows.append([threads, number(ours), number(anchor), times(r), verdict(met)])
        self.goal(1, "Logger: at least spdlog's lines per second", all_met)
        self.values["logger_met"] = all_met
        self.values["logger_table"] = table(
            "Threads | FileLogger, lines/s | spdlog, lines/s | Ratio | Goal", rows)

    def events(self, bench):
        rows, floor_rows = [], []
        faster = within = no_alloc = True
        for handlers in (1, 10):
            signals2 = bench.time(f"BoostSignals2/handlers:{handlers}")
            plain = bench.time(f"PlainFunctionLoop/handlers:{handlers}")
            for weak, kind in ((0, "strong"), (1, "weak")):
                name = f"OmbrixEventManager/handlers:{handlers}/weak:{weak}"
                ours = bench.time(name)
                floor = bench.time(f"PlainLoopHoldingEachHandler/handlers:{handlers}/weak:{weak}")
                allocs = bench.median(name, "allocs_per_dispatch")
                vs_signals2, vs_plain = ratio(ours, signals2), ratio(ours, plain)
                faster = faster and vs_signals2 is not None and vs_signals2 < 1.0
                within = within and bool(at_most(vs_plain, 3.0))
                no_alloc = no_alloc and allocs == 0
                rows.append([handlers, kind, seconds(ours), seconds(signals2), times(vs_signals2),
                             seconds(plain), times(vs_plain), number(allocs)])
                floor_rows.append([handlers, kind, seconds(plain), seconds(floor),
                                   times(ratio(floor, plain)), seconds(ours),
                                   times(ratio(ours, floor))])
        self.goal(2, "Dispatch: faster than boost::signals2", faster)
        self.goal(2, "Dispatch: within 3× of a plain std::function loop", within)
        self.goal(2, "Dispatch: no allocation per dispatch", no_alloc)
        self.values["events_within"] = within
        self.values["events_table"] = table(
            "Handlers | Registration | EventManager | signals2 | Ratio | Plain loop | Ratio | "
            "Allocations per dispatch", rows)
        self.values["events_floor_table"] = table(
            "Handlers | Registration | Plain loop | Plain loop holding each handler | "
            "Floor ÷ plain | EventManager | EventManager ÷ floor", floor_rows)

    def sprites(self, bench):
        rows, cpu_rows = [], []
        same_work_met = default_met = True
        for count in (16, 256, 4096):
            ours = f"OmbrixSprites/sprites:{count}/real_time"
            linear = f"SfmlSprites/sprites:{count}/smooth:1/real_time"
            nearest = f"SfmlSprites/sprites:{count}/smooth:0/real_time"
            to_linear = ratio(bench.time(ours), bench.time(linear))
            to_nearest = ratio(bench.time(ours), bench.time(nearest))
            same_work_met = same_work_met and bool(at_most(to_linear, 1.0))
            default_met = default_met and bool(at_most(to_nearest, 1.0))
            rows.append([count, seconds(bench.time(ours)), seconds(bench.time(linear)),
                         times(to_linear), verdict(at_most(to_linear, 1.0)),
                         seconds(bench.time(nearest)), times(to_nearest)])
            cpu_rows.append([count] + [seconds(bench.cpu(n)) for n in (ours, linear, nearest)])
        self.goal(3, "Sprites: frame time at or below SFML's (same filtering)", same_work_met)
        self.goal(3, "Sprites: frame time at or below SFML's defaults", default_met)
        self.values.update(sprites_same_work_met=same_work_met, sprites_default_met=default_met)
        self.values["sprites_table"] = table(
            "N | Ombrix frame | SFML frame, smooth | Ratio | Goal | SFML frame, default | Ratio",
            rows)
        self.values["sprites_cpu_table"] = table(
            "N | Ombrix | SFML, smooth | SFML, default", cpu_rows)

    def batch(self, bench):
        sprite, ours = "OmbrixSprites/sprites:4096/real_time", "OmbrixBatch/real_time"
        sfml, bare = "SfmlVertexArray/real_time", "BareQuadBatch/real_time"
        rows = []
        for label, name, calls in (
            ("`Sprite::draw`, one texture", sprite, 4096),
            ("`SpriteBatch`, one texture", ours, None),
            ("SFML `sf::VertexArray`, smooth", sfml, 1),
            ("Bare indexed-quad batch", bare, 1),
            ("`SpriteBatch`, two textures alternating", "OmbrixBatchTwoTextures/real_time", None),
            ("`Sprite::draw`, two textures alternating", "SpriteDrawTwoTextures/real_time", 4096),
            ("`SpriteBatch`, sheet, rotation and tint", "OmbrixBatchSheet/real_time", None),
            ("`Sprite::draw`, blend mode through the Renderer",
             "OmbrixSpritesThroughRenderer/view:0/real_time", 4096),
            ("`Sprite::draw`, the same under a view",
             "OmbrixSpritesThroughRenderer/view:1/real_time", 4096),
            ("`SpriteBatch`, blend mode through the Renderer",
             "OmbrixBatchThroughRenderer/view:0/real_time", 1),
            ("`SpriteBatch`, the same under a view",
             "OmbrixBatchThroughRenderer/view:1/real_time", 1),
        ):
            calls = bench.median(name, "draw_calls") if calls is None else calls
            rows.append([label, seconds(bench.time(name)), seconds(bench.cpu(name))]
                        + [seconds(micros(bench.median(name, part))) for part in PARTS]
                        + [number(calls)])
        goal_rows, missed = [], []
        for text, value, limit in (
            ("calling thread's CPU at most 0.25× `Sprite::draw`'s",
             ratio(bench.cpu(ours), bench.cpu(sprite)), 0.25),
            ("calling thread's CPU at most `sf::VertexArray`'s",
             ratio(bench.cpu(ours), bench.cpu(sfml)), 1.0),
            ("frame time within 5% of `sf::VertexArray`'s",
             ratio(bench.time(ours), bench.time(sfml)), 1.05),
            ("frame time within 5% of a bare indexed-quad batch's",
             ratio(bench.time(ours), bench.time(bare)), 1.05),
        ):
            met = self.goal(4, "Batch: " + text.replace("`", ""), at_most(value, limit))
            goal_rows.append([text, times(value), verdict(met)])
            missed.append(met is False)
        view_rows = []
        for label, name in (("`Sprite::draw`", "OmbrixSpritesThroughRenderer"),
                            ("`SpriteBatch`", "OmbrixBatchThroughRenderer")):
            without = bench.time(f"{name}/view:0/real_time")
            under = bench.time(f"{name}/view:1/real_time")
            value = ratio(under, without)
            met = self.goal(4, f"View: {label.strip('`')} under a view within 5% of without",
                            at_most(value, 1.05))
            view_rows.append([label, seconds(without), seconds(under), times(value),
                              verdict(met)])
        self.values["view_table"] = table(
            "4,096 sprites | Without a view | Under a view | Ratio | Goal", view_rows)
        prepare = micros(bench.median(ours, "prepare_us"))
        self.values.update(
            batch_quarter_missed=missed[0],
            batch_sfml_cpu_missed=missed[1],
            batch_frame_missed=missed[2] or missed[3],
            batch_sfml_submit=seconds(micros(bench.median(sfml, "submit_us"))),
            batch_sfml_prepare=seconds(micros(bench.median(sfml, "prepare_us"))),
            batch_table=table(
                "4,096 sprites | Frame | Calling thread | preparing | submitting | Draw calls",
                rows),
            batch_goal_table=table("Goal | Ratio | Result", goal_rows),
            batch_bare_to_sprite=times(ratio(bench.cpu(bare), bench.cpu(sprite))),
            batch_submit=seconds(micros(bench.median(ours, "submit_us"))),
            batch_prepare=seconds(prepare),
            batch_prepare_per_sprite=seconds(None if prepare is None else prepare / 4096),
        )

    def shapes(self, bench):
        rows, goal_rows = [], []
        for kind, what in ((0, "rectangles"), (1, "circles of radius 8")):
            ours = f"OmbrixShapes/kind:{kind}/real_time"
            sfml = f"SfmlShapes/kind:{kind}/real_time"
            array = f"SfmlShapeVertexArray/kind:{kind}/real_time"
            bare = f"BareShapeBatch/kind:{kind}/real_time"
            for label, name in ((f"`SpriteBatch`, {what}", ours),
                                (f"SFML `sf::{'CircleShape' if kind else 'RectangleShape'}`", sfml),
                                ("SFML `sf::VertexArray` of triangles", array),
                                ("Bare indexed draw of the same vertices", bare)):
                rows.append([label, seconds(bench.time(name)), seconds(bench.cpu(name))]
                            + [seconds(micros(bench.median(name, part))) for part in PARTS]
                            + [number(bench.median(name, "draw_calls"))])
            for text, value, limit in (
                (f"{what}: calling thread's CPU at most 0.5× SFML's shapes'",
                 ratio(bench.cpu(ours), bench.cpu(sfml)), 0.5),
                (f"{what}: calling thread's CPU at most 1.2× the bare draw's",
                 ratio(bench.cpu(ours), bench.cpu(bare)), 1.2),
            ):
                met = self.goal(10, "Shapes: " + text, at_most(value, limit))
                goal_rows.append([text, times(value), verdict(met)])
        self.values.update(
            shapes_table=table(
                "10,000 shapes | Frame | Calling thread | preparing | submitting | Draw calls",
                rows),
            shapes_goal_table=table("Goal | Ratio | Result", goal_rows),
            shapes_bare_quads=number(bench.median("BareShapeBatch/kind:1/real_time", "quads")),
        )

    def text(self, bench):
        rows = []
        for label, ours, anchor, key in (
            ("Load the font (SDL2_ttf)", "OmbrixFontLoad", "SdlTtfGlyphLoad", "text_load_met"),
            ("Draw the line (sf::Text)", "OmbrixTextLine", "SfmlTextLine", "text_line_met"),
        ):
            ours, anchor = ours + "/real_time", anchor + "/real_time"
            r = ratio(bench.time(ours), bench.time(anchor))
            self.values[key] = at_most(r, 1.0)
            rows.append([label, seconds(bench.time(ours)), seconds(bench.time(anchor)), times(r),
                         verdict(at_most(r, 1.0)), seconds(bench.cpu(ours)),
                         seconds(bench.cpu(anchor))])
        self.goal(5, "Text: loading at or below SDL2_ttf", self.values["text_load_met"])
        self.goal(5, "Text: a line at or below sf::Text", self.values["text_line_met"])
        self.values["text_line_missed"] = self.values["text_line_met"] is False
        self.values["text_table"] = table(
            " | Ombrix | Anchor | Ratio | Goal | Ombrix, calling thread | Anchor, calling thread",
            rows)

    def shaped_text(self, bench):
        ours, freetype = "OmbrixTextBatch/real_time", "FreeTypeFontLines/real_time"
        sfml = "SfmlTexts/real_time"
        rows = []
        for label, name in (("`Font` through one `SpriteBatch`", ours),
                            ("`FreeTypeFont::draw`", freetype),
                            ("SFML, 500 `sf::Text`", sfml)):
            rows.append([label, seconds(bench.time(name)), seconds(bench.cpu(name))]
                        + [seconds(micros(bench.median(name, part))) for part in PARTS]
                        + [number(bench.median(name, "draw_calls"))])
        calls = bench.median(ours, "draw_calls")
        goal_rows = []
        for text, value, limit in (
            ("calling thread's CPU at most 0.3× `FreeTypeFont::draw`'s",
             ratio(bench.cpu(ours), bench.cpu(freetype)), 0.3),
            ("calling thread's CPU at most `sf::Text`'s", ratio(bench.cpu(ours), bench.cpu(sfml)),
             1.0),
            ("frame time at most `sf::Text`'s", ratio(bench.time(ours), bench.time(sfml)), 1.0),
        ):
            met = self.goal(9, "Text lines: " + text.replace("`", ""), at_most(value, limit))
            goal_rows.append([text, times(value), verdict(met)])
        calls_met = self.goal(9, "Text lines: at most 2 draw calls",
                              None if calls is None else calls <= 2)
        goal_rows.append(["at most 2 draw calls", number(calls), verdict(calls_met)])
        cjk, sfml_cjk = "OmbrixCjkFirstDraw/real_time", "SfmlCjkFirstDraw/real_time"
        ours_bytes = bench.median(cjk, "atlas_bytes")
        sfml_bytes = bench.median(sfml_cjk, "atlas_bytes")

        def mib(value):
            return "—" if value is None else f"{value / 2**20:.3g} MiB"

        self.values.update(
            shaped_prepare=seconds(micros(bench.median(ours, "prepare_us"))),
            shaped_submit=seconds(micros(bench.median(ours, "submit_us"))),
            shaped_sfml_submit=seconds(micros(bench.median(sfml, "submit_us"))),
            shaped_table=table(
                "500 lines × 39 characters | Frame | Calling thread | preparing | submitting | "
                "Draw calls", rows),
            shaped_goal_table=table("Goal | Ratio | Result", goal_rows),
            cjk_table=table(" | First draw | Calling thread | Atlas bytes (textures)", [
                ["`Font`", seconds(bench.time(cjk)), seconds(bench.cpu(cjk)),
                 f"{mib(ours_bytes)} in {number(bench.median(cjk, 'pages'))} pages "
                 f"of one byte a texel, and as much again on the CPU"],
                ["SFML `sf::Text`", seconds(bench.time(sfml_cjk)), seconds(bench.cpu(sfml_cjk)),
                 f"{mib(sfml_bytes)}, four bytes a texel"],
                ["Ratio", times(ratio(bench.time(cjk), bench.time(sfml_cjk))),
                 times(ratio(bench.cpu(cjk), bench.cpu(sfml_cjk))),
                 times(ratio(ours_bytes, sfml_bytes))],
            ]),
        )

    def startup(self):
        results = load_json(self.results / "startup.json")["results"]
        median = {run["command"]: run["median"] for run in results}
        ours, platform_up = median["ombrix-demo"], median["ombrix-demo-platform"]
        bare, engine_init = median["bare"], median["bare-engine-init"]
        r = ratio(ours, bare)
        met = self.goal(6, "Start-up: within 1.2× of a bare SDL2 + OpenGL program",
                        at_most(r, 1.2))
        self.values.update(
            startup_runs=len(results[0]["times"]),
            startup_platform=seconds(platform_up),
            startup_bare=seconds(bare),
            startup_loading=seconds(ours - platform_up),
            startup_table=table(" | Median | Ratio to bare | Goal", [
                ["ombrix-demo, first frame", seconds(ours), times(r), verdict(met)],
                ["bare SDL2 + OpenGL, first frame", seconds(bare), "1.00×", ""],
                ["ombrix-demo, ended when the engine's start-up is done (`SDLNet_Init`)",
                 seconds(platform_up), times(ratio(platform_up, bare)), ""],
                ["bare, starting SDL's subsystems as the engine does", seconds(engine_init),
                 times(ratio(engine_init, bare)), ""],
            ]),
        )

    def loop(self):
        samples = [load_json(path) for path in sorted(self.results.glob("loop-*.json"))]
        samples = [sample for sample in samples if "error" not in sample]
        self.values["loop_ran"] = bool(samples)
        if not samples:
            self.goal(7, "The loop", False)
            return

        def med(key):
            return statistics.median(sample[key] for sample in samples)

        steps, frames = med("steps_per_second"), med("frames_per_second")
        idle, span = med("idle_iterations"), med("seconds")
        steps_met = self.goal(7, "Loop: 200 update steps per second, within 1%",
                              abs(steps - 200.0) <= 2.0)
        frames_met = self.goal(7, "Loop: frames per second equal to the steps",
                               abs(frames - steps) <= 0.01 * steps)
        self.values.update(
            loop_phase=samples[0]["phase"],
            loop_span=f"{span:.1f} s",
            loop_runs=len(samples),
            loop_idle=f"{idle:.0f}",
            loop_polled=idle > 0,
            loop_frames_missed=not frames_met,
            loop_table=table(" | Median | Goal", [
                ["Update steps per second", number(steps, 5), verdict(steps_met)],
                ["Frames per second", number(frames, 5), verdict(frames_met)],
                ["Process CPU (% of one core)", number(med("process_cpu_percent")), ""],
                ["Loop thread CPU (% of one core)", number(med("main_thread_cpu_percent")), ""],
                ["Iterations that found no step due",
                 f"{idle:.0f} in {span:.1f} s ({idle / max(span, 1e-9):.1f} per second)", ""],
            ]),
        )
        rows = []
        for part, label, key in (("frame", "frame", "frames"), ("step", "update step", "steps")):
            out = self.results / f"callgrind-{part}.out"
            run = self.results / f"callgrind-{part}.json"
            count = load_json(run).get(key, 0) if out.exists() and run.exists() else 0
            if count:
                rows.append([f"per {label}", number(engine_instructions(out) / count), count])
        self.values["callgrind_ran"] = bool(rows)
        self.values["callgrind_table"] = table(" | Instructions | Counted over", rows)

    def audio(self):
        path = self.results / "audio.json"
        self.values["audio_ran"] = path.exists()
        if not path.exists():
            self.goal(8, "Sound", False)
            return
        a = load_json(path)
        buffer, rate = a["buffer_frames"], a["rate"]
        frames = a["latency_frames"]
        cpu_met = self.goal(8, "Sound: the audio thread at most 2% of a core for 32 voices",
                            a["voices_cpu_percent"] <= 2.0)
        latency_met = self.goal(8, "Sound: play() to output within two buffers",
                                bool(frames) and max(frames) <= 2 * buffer)

        def ms(value):
            return f"{value / rate * 1000:.1f} ms"

        latency = (f"{min(frames)} / {statistics.median(frames):.0f} / {max(frames)} frames "
                   f"({ms(min(frames))} / {ms(statistics.median(frames))} / {ms(max(frames))})"
                   if frames else "none measured")
        self.values.update(
            audio_seconds=f"{a['seconds']:g} s",
            audio_trials=len(frames),
            audio_table=table(" | Measured | Goal", [
                ["Audio thread CPU, nothing playing (% of one core)",
                 number(a["idle_cpu_percent"]), ""],
                [f"Audio thread CPU, {a['voices']} voices (% of one core)",
                 number(a["voices_cpu_percent"]), verdict(cpu_met)],
                [f"Audio thread CPU, {a['voices']} voices and Ogg Vorbis music (% of one core)",
                 number(a["voices_and_music_cpu_percent"]), ""],
                ["play() to output, least / median / most", latency, verdict(latency_met)],
            ]),
        )

    def write(self, output):
        log = Benchmarks(self.results / "log.json")
        events = Benchmarks(self.results / "events.json")
        render_bench = Benchmarks(self.results / "render.json")
        self.machine(f"{min(log.repetitions(), events.repetitions())} of the logger and dispatch "
                     f"benchmarks, {render_bench.repetitions()} of the render benchmarks")
        self.logger(log)
        self.events(events)
        self.sprites(render_bench)
        self.batch(render_bench)
        self.text(render_bench)
        self.shaped_text(render_bench)
        self.shapes(render_bench)
        self.startup()
        self.loop()
        self.audio()
        self.values["goals_table"] = table("Row | Goal | Result", self.goals)
        Path(output).parent.mkdir(parents=True, exist_ok=True)
        Path(output).write_text(render(TEMPLATE.read_text(), self.values))


def main(argv):
    if len(argv) == 3 and argv[1] == "describe":
        describe(argv[2])
    elif len(argv) == 4 and argv[1] == "report":
        Report(argv[2]).write(argv[3])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
