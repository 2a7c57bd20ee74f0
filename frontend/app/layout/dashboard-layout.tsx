// The frame around every "/dashboard" screen: header on top, then the sidebar beside the
// current screen. Nothing is drawn until the business behind the terminal is known.
import { Outlet, useRouteContext } from "@tanstack/react-router";
import { LoaderCircle } from "lucide-react";
import { supabase } from "@/data/client";
import { useTerminalContext } from "@/data/terminal/hooks";
import { SidebarInset, SidebarProvider } from "@/ui/sidebar";
import { AppHeader } from "./app-header";
import { AppSidebar } from "./app-sidebar";

function FullScreenLoader() {
  return (
    <div className="flex h-screen items-center justify-center">
      <LoaderCircle className="size-7 animate-spin text-gray-500" aria-label="Cargando" />
    </div>
  );
}

export function DashboardLayout() {
  const { businessId, branchId } = useRouteContext({ from: "/dashboard" });
  const context = useTerminalContext(supabase, businessId, branchId);

  if (context.isPending) return <FullScreenLoader />;
  if (context.isError || !context.data.business) {
    return (
      <div className="flex h-screen items-center justify-center font-bold text-red-500">
        Error al cargar datos del negocio.
      </div>
    );
  }
  return (
    <SidebarProvider className="flex flex-col">
      <AppHeader />
      <div className="flex flex-1">
        <AppSidebar />
        <SidebarInset className="overflow-y-auto p-4 md:p-6">
          <Outlet />
        </SidebarInset>
      </div>
    </SidebarProvider>
  );
}
