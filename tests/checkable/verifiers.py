#!/usr/bin/env python3
"""Every file of the corpus of checkable draws through the three verifiers: the program's --verify,
tools/verify-draw.py and tools/verify-draw.html in headless Chromium. Each must give the verdict the corpus
lists (accepted, or refused saying what it lists), and all three the same words.

Usage: verifiers.py PROGRAM SOURCE-TREE [CORPUS-FOLDER]   (the corpus: tests/data/checkable, its cases.txt)
"""

import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import tomllib


def cases_of(corpus: str) -> list[dict]:
    """cases.txt: a line a case, "EVENT RESULTS ok|refused WHAT-IT-SAYS"; # begins a comment."""
    cases = []
    for line in open(os.path.join(corpus, "cases.txt"), encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        event, results, verdict, said = (line.split(maxsplit=3) + [""])[:4]
        cases.append({"event": event, "results": results, "holds": verdict == "ok", "said": said})
    return cases


def chromium() -> str:
    for name in ("chromium", "chromium-browser", "google-chrome"):
        if shutil.which(name):
            return name
    sys.exit("verifiers.py: no Chromium to run tools/verify-draw.html in (apt install chromium)")


def in_chromium(source: str, corpus: str, cases: list[dict], work: str) -> list[str]:
    """What the page says of each case, run in headless Chromium from a copy with the cases put in it."""
    def b64(name):
        return base64.b64encode(open(os.path.join(corpus, name), "rb").read()).decode() if name else None

    embedded = []
    for case in cases:
        event = tomllib.load(open(os.path.join(corpus, case["event"]), "rb"))
        listed = event.get("participants")
        embedded.append([b64(case["event"]), b64(listed) if isinstance(listed, str) else None, b64(case["results"])])
    runner = """<script>
    const cases = %s;
    const bytes = (b) => b == null ? null : Uint8Array.from(atob(b), (c) => c.charCodeAt(0));
    (async () => {
      const said = [];
      for (const [event, participants, results] of cases)
        said.push((await check(bytes(event), bytes(participants), bytes(results)))[1]);
      const out = document.createElement("pre");
      out.id = "verdicts";
      out.textContent = JSON.stringify(said);
      document.body.append(out);
    })();
    </script>""" % json.dumps(embedded)
    page = open(os.path.join(source, "tools", "verify-draw.html"), encoding="utf-8").read()
    # The page allows no script but its own; the runner is one more of the same kind.
    page = page.replace("</body>", runner + "</body>")
    path = os.path.join(work, "verify-draw.html")
    open(path, "w", encoding="utf-8").write(page)
    dom = subprocess.run([chromium(), "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                          f"--user-data-dir={work}/profile", "--virtual-time-budget=120000", "--dump-dom",
                          "file://" + path], capture_output=True, text=True, timeout=600).stdout
    found = re.search(r'<pre id="verdicts">(.*?)</pre>', dom, re.S)
    if not found:
        sys.exit("verifiers.py: the page in Chromium gave no verdicts:\n" + dom[-2000:])
    text = found.group(1).replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"').replace("&amp;", "&")
    return json.loads(text)


def main() -> int:
    program, source = sys.argv[1], sys.argv[2]
    corpus = sys.argv[3] if len(sys.argv) > 3 else os.path.join(source, "tests", "data", "checkable")
    cases = cases_of(corpus)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with tempfile.TemporaryDirectory() as work:
        page = in_chromium(source, corpus, cases, work)
        failed = 0
        for case, from_page in zip(cases, page):
            paths = [os.path.join(corpus, case["event"]), os.path.join(corpus, case["results"])]
            said = {}
            for name, command in (("--verify", [program, "--verify"]),
                                  ("verify-draw.py", [sys.executable, os.path.join(source, "tools", "verify-draw.py")])):
                run = subprocess.run(command + paths, capture_output=True, text=True, env=env)
                said[name] = (run.returncode == 0, (run.stdout + run.stderr).strip())
            said["verify-draw.html"] = (from_page.startswith("核对无误"), from_page.strip())
            wrong = [name for name, (holds, text) in said.items()
                     if holds != case["holds"] or case["said"] not in text]
            texts = {text for _, text in said.values()}
            if wrong or len(texts) > 1:
                failed += 1
                print(f"FAIL: {case['results']}: expected {'ok' if case['holds'] else 'refused'} "
                      f"saying \"{case['said']}\"")
                for name, (holds, text) in said.items():
                    print(f"  {name}: {'ok' if holds else 'refused'}: {text}")
        print(f"{len(cases) - failed} passed, {failed} failed: {len(cases)} results of checkable draws, "
              "each through the program's verifier, verify-draw.py and verify-draw.html")
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
