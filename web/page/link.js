// What a link asks of the page, in its query: ?display=cga&aspect=4:3&
// phosphor=green&keys=... (the command line's key-script notation), so that
// a support person can send a link that shows a given screen. Each value is
// taken only from the choices the page offers; anything else is refused in
// words and the page's default stays.

export const ADAPTERS = ["mda", "hercules", "cga", "ega", "ega-mono", "ega-std", "vga", "vga-mono",
  "mcga"];
export const ASPECTS = ["native", "4:3"];
export const PHOSPHORS = ["white", "green", "amber"];

export function readLink(search) {
  const query = new URLSearchParams(search);
  const settings = {};
  const problems = [];
  const choose = (name, choices) => {
    if (!query.has(name)) return;
    const value = query.get(name);
    if (choices.includes(value)) settings[name] = value;
    else problems.push(`${name}=${value} is not one of ${choices.join(", ")}`);
  };
  choose("display", ADAPTERS);
  choose("aspect", ASPECTS);
  choose("phosphor", PHOSPHORS);
  // Line breaks type nothing in a key script, and the page hands the
  // program its options a line each.
  if (query.has("keys")) settings.keys = query.get("keys").replace(/[\r\n]/g, "");
  return { settings, problems };
}
