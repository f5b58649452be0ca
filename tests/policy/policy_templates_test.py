#!/usr/bin/env python3
"""The Group Policy templates (resources/policy): well-formed, naming exactly
the key and values the launcher reads, and every string and presentation the
ADMX uses defined in the ADML; and the IT guide's commands for other engines
writing those values."""
import re
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ADMX = ROOT / "resources/policy/eduroam5g.admx"
ADML = ROOT / "resources/policy/en-US/eduroam5g.adml"
POLICY_H = ROOT / "src/shortcut_launcher/policy.h"
POLICY_WIN32 = ROOT / "src/shortcut_launcher/registry_values_win32.cpp"
IT_GUIDE = ROOT / "docs/it-guide.md"
NS = "{http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions}"
REFERENCE = re.compile(r"\$\((string|presentation)\.([^)]*)\)")


def constants(header):
    """policy.h's constants: name -> text (C++ escapes undone) or number."""
    found = {name: re.sub(r"\\(.)", r"\1", text) for name, text in re.findall(
        r'constexpr std::string_view (\w+) = "((?:[^"\\]|\\.)*)";', header)}
    found.update({name: int(number) for name, number in re.findall(
        r"constexpr uint32_t (\w+) = (\d+);", header)})
    return found


def code_reads():
    """The policy key below HKLM, and the value names the code reads under it,
    case folded as the registry compares them."""
    names = constants(POLICY_H.read_text(encoding="utf-8"))
    read = re.findall(r"policyNumber\((\w+)\)", POLICY_WIN32.read_text(encoding="utf-8"))
    root, _, key = names["policyKeyName"].partition("\\")
    assert root == "HKLM" and read, "policy.h or registry_values_win32.cpp no longer reads as expected"
    return key.casefold(), {names[name].casefold() for name in read}, names


def problems(admx_text, adml_text):
    """What is wrong with the pair, as lines; none when they are right."""
    try:
        admx, adml = ET.fromstring(admx_text), ET.fromstring(adml_text)
    except ET.ParseError as error:
        return [f"not well-formed: {error}"]
    out = []
    key, values, names = code_reads()

    # Keys and values: every one the templates write is one the code reads, and
    # the other way round.
    written = set()
    for policy in admx.iter(NS + "policy"):
        name = policy.get("name")
        if policy.get("class") != "Machine":
            out.append(f"{name}: class {policy.get('class')}, not Machine (the key is under HKLM)")
        holders = [policy] + list(policy.iter(NS + "decimal")) + list(policy.iter(NS + "boolean"))
        for holder in holders:
            if holder.get("valueName") is None:
                continue
            written.add(holder.get("valueName").casefold())
            if (holder.get("key") or policy.get("key")).casefold() != key:
                out.append(f"{name}: key {holder.get('key') or policy.get('key')}, not {key}")
    if written != values:
        out.append(f"values {sorted(written)}, the code reads {sorted(values)}")

    # What each value means to the code: 1 on and 0 off; the days' default.
    connect = admx.find(f".//{NS}policy[@valueName='{names['connectAutomaticallyValue']}']")
    states = [connect.find(f"{NS}{state}/{NS}decimal") if connect is not None else None
              for state in ("enabledValue", "disabledValue")]
    if [s.get("value") if s is not None else None for s in states] != ["1", "0"]:
        out.append("Connect automatically: not 1 when enabled and 0 when disabled")
    days = admx.find(f".//{NS}decimal[@valueName='{names['logRetentionDaysValue']}']")
    default = str(names["defaultLogRetentionDays"])
    if days is None or days.get("minValue") != "0":
        out.append("the log's days: 0 (no log) not allowed")
    else:
        box = adml.find(f".//{NS}decimalTextBox[@refId='{days.get('id')}']")
        if box is None or box.get("defaultValue") != default:
            out.append(f"the log's days: no box starting at {default}")

    # Every reference the ADMX makes is defined in it or in the ADML.
    defined = {kind: {e.get("id") for e in adml.iter(NS + kind)}
               for kind in ("string", "presentation")}
    for kind, ident in REFERENCE.findall(admx_text):
        if ident not in defined[kind]:
            out.append(f"$({kind}.{ident}) is not defined in the ADML")
    elements = {e.get("id") for e in admx.iter() if e.tag.endswith(("decimal", "boolean"))}
    for box in adml.iter():
        if box.get("refId") is not None and box.get("refId") not in elements:
            out.append(f"presentation refers to {box.get('refId')}, no element of the ADMX")
    for tag, attribute in (("category", "name"), ("definition", "name")):
        named = {e.get(attribute) for e in admx.iter(NS + tag)}
        wanted = "parentCategory" if tag == "category" else "supportedOn"
        for ref in admx.iter(NS + wanted):
            if ref.get("ref") is not None and ref.get("ref") not in named:
                out.append(f"{wanted} {ref.get('ref')} is not defined")
    explained = "".join(e.text or "" for e in adml.iter(NS + "string"))
    if f"for {default} days" not in explained:
        out.append(f"the explanation does not give the default, {default} days")
    return out


def guide_writes():
    """The keys and value names of the IT guide's block marked policy-values,
    as (key, name, type), case folded."""
    block = IT_GUIDE.read_text(encoding="utf-8").split("<!-- policy-values -->\n```bat\n", 1)[1]
    lines = block.split("```", 1)[0].splitlines()
    return [tuple(part.casefold() for part in re.fullmatch(
        r"reg add HKLM\\(\S+) /v (\w+) /t (\w+) /d \d+ /f /reg:64", line).groups())
        for line in lines]


class Templates(unittest.TestCase):
    admx = ADMX.read_text(encoding="utf-8")
    adml = ADML.read_text(encoding="utf-8")

    def test_the_shipped_templates_are_right(self):
        self.assertEqual(problems(self.admx, self.adml), [])

    def test_each_fault_is_found(self):
        cases = [
            ("a tag left open", self.admx.replace("</policies>", ""), self.adml, "well-formed"),
            ("a value misspelt", self.admx.replace('valueName="LogRetentionDays"',
                                                   'valueName="LogRetentionDay"'),
             self.adml, "the code reads"),
            ("a value the code does not read", self.admx.replace(
                '<decimal id="LogRetentionDays_Days"',
                '<decimal id="X" valueName="Extra" /><decimal id="LogRetentionDays_Days"'),
             self.adml, "the code reads"),
            ("another key", self.admx.replace(r'key="Software\Policies\eduroam5g" valueName',
                                              r'key="Software\eduroam5g" valueName'),
             self.adml, "key"),
            ("the user's class", self.admx.replace('class="Machine"', 'class="User"', 1),
             self.adml, "not Machine"),
            ("on and off swapped", self.admx.replace('<decimal value="1" />', '<decimal value="2" />'),
             self.adml, "1 when enabled"),
            ("a string missing", self.admx, self.adml.replace('id="LogRetentionDays_Explain"',
                                                              'id="Other"'), "string.Log"),
            ("a presentation missing", self.admx, self.adml.replace(
                '<presentation id="LogRetentionDays">', '<presentation id="Other">'),
             "presentation.LogRetentionDays"),
            ("the box bound to nothing", self.admx, self.adml.replace(
                'refId="LogRetentionDays_Days"', 'refId="Days"'), "no box"),
            ("another default", self.admx, self.adml.replace('defaultValue="14"',
                                                             'defaultValue="7"'), "no box"),
            ("a support missing", self.admx.replace('definition name="SUPPORTED_eduroam5g"',
                                                    'definition name="other"'), self.adml,
             "supportedOn"),
            ("a category missing", self.admx.replace('<category name="eduroam5g"',
                                                     '<category name="other"'), self.adml,
             "parentCategory"),
        ]
        for what, admx, adml, expected in cases:
            with self.subTest(what):
                self.assertNotEqual((admx, adml), (self.admx, self.adml), "the case changed nothing")
                self.assertTrue(any(expected in line for line in problems(admx, adml)),
                                problems(admx, adml))


class Guide(unittest.TestCase):
    def test_its_commands_write_the_values_the_code_reads(self):
        key, values, _ = code_reads()
        writes = guide_writes()
        self.assertEqual({(k, t) for k, _, t in writes}, {(key, "reg_dword")})
        self.assertEqual({name for _, name, _ in writes}, values)


if __name__ == "__main__":
    unittest.main()
