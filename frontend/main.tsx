import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { Toaster } from "@/ui/toaster";
import "./styles.css";

// Stands until the router takes over this entry.
function StartPage() {
  return (
    <main className="flex min-h-svh flex-col items-center justify-center gap-4 bg-background p-8">
      <img src="/brand/logo-horizontal-2-blue.svg" alt="Quelvora Ventas" className="h-10" />
      <h1 className="text-2xl font-semibold text-primary">Quelvora Ventas</h1>
    </main>
  );
}

const rootElement = document.getElementById("root");
if (rootElement) {
  createRoot(rootElement).render(
    <StrictMode>
      <StartPage />
      <Toaster />
    </StrictMode>,
  );
}
