// The terminal's own key-value settings. Inside the shell they live in its settings file
// ".settings.dat", opened anew for each operation and saved after every write, so a crash
// right after a write keeps it. Outside the shell (an ordinary browser) the same keys live in
// local storage as JSON text. Bridge failures reject with the shell's text as they come.
import { invoke, isInShell } from "@/bridge";

const SETTINGS_FILE = ".settings.dat";

async function openSettingsFile(): Promise<number> {
  return invoke("plugin:store|load", { path: SETTINGS_FILE, options: undefined });
}

export const settingsStorage = {
  // The stored value, or null when the key is absent.
  async get(key: string): Promise<unknown> {
    if (!isInShell()) {
      const text = localStorage.getItem(key);
      return text === null ? null : (JSON.parse(text) as unknown);
    }
    const rid = await openSettingsFile();
    const [value, exists] = await invoke("plugin:store|get", { rid, key });
    return exists ? value : null;
  },

  async set(key: string, value: unknown): Promise<void> {
    if (!isInShell()) {
      localStorage.setItem(key, JSON.stringify(value));
      return;
    }
    const rid = await openSettingsFile();
    await invoke("plugin:store|set", { rid, key, value });
    await invoke("plugin:store|save", { rid });
  },

  async remove(key: string): Promise<void> {
    if (!isInShell()) {
      localStorage.removeItem(key);
      return;
    }
    const rid = await openSettingsFile();
    await invoke("plugin:store|delete", { rid, key });
    await invoke("plugin:store|save", { rid });
  },
};
